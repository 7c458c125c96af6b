import QtQuick

// Settings, Help, Feedback and Quit, spread over the width; as the panel narrows the key hints go
// first, then the word "Feedback", then the word "Help".
Item {
    id: footer
    height: 30
    readonly property color p: panel.look.primary
    // The first of the four forms whose buttons fit side by side.
    readonly property int form: m0.implicitWidth <= width ? 0 : (m1.implicitWidth <= width ? 1 : (m2.implicitWidth <= width ? 2 : 3))

    // Unseen copies of the four forms, measured with the smallest gap.
    component Measure: Row {
        property var buttons: []
        opacity: 0
        enabled: false
        spacing: 4
        Repeater { model: parent.buttons; delegate: FooterButton { b: modelData } }
    }
    Measure { id: m0; buttons: panel.look.footer[0] }
    Measure { id: m1; buttons: panel.look.footer[1] }
    Measure { id: m2; buttons: panel.look.footer[2] }
    Measure { id: m3; buttons: panel.look.footer[3] }
    Row {
        id: shown
        anchors.verticalCenter: parent.verticalCenter
        readonly property real used: [m0, m1, m2, m3][footer.form].implicitWidth - 12
        spacing: Math.max(4, (footer.width - used) / 3)
        Repeater {
            model: panel.look.footer[footer.form]
            delegate: FooterButton { objectName: "footer" + index; b: modelData; onAct: panel.footer(index) }
        }
    }
}
