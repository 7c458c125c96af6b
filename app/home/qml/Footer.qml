import QtQuick

// Settings, Help, Feedback and Quit, spread over the width. As the panel narrows, or a language's
// words grow, the key hints go first; then the buttons keep their words on two rows rather than
// lose them.
Item {
    id: footer
    readonly property color p: panel.look.primary
    // With the key hints while the four fit side by side with them.
    readonly property int form: m0.implicitWidth <= width ? 0 : 1
    readonly property bool twoRows: m1.implicitWidth > width
    height: twoRows ? 56 : 30

    // Unseen copies of the two forms, measured with the smallest gap.
    component Measure: Row {
        property var buttons: []
        opacity: 0
        enabled: false
        spacing: 4
        Repeater { model: parent.buttons; delegate: FooterButton { b: modelData } }
    }
    Measure { id: m0; buttons: panel.look.footer[0] }
    Measure { id: m1; buttons: panel.look.footer[1] }
    Row {
        id: shown
        visible: !footer.twoRows
        anchors.verticalCenter: parent.verticalCenter
        readonly property real used: [m0, m1][footer.form].implicitWidth - 12
        spacing: Math.max(4, (footer.width - used) / 3)
        Repeater {
            model: footer.twoRows ? [] : panel.look.footer[footer.form]
            delegate: FooterButton { objectName: "footer" + index; b: modelData; onAct: panel.footer(index) }
        }
    }
    // Two to a row: the first of each pair at the leading edge, the second at the trailing one.
    Grid {
        visible: footer.twoRows
        anchors.verticalCenter: parent.verticalCenter
        columns: 2
        rowSpacing: 4
        Repeater {
            model: footer.twoRows ? panel.look.footer[1] : []
            delegate: Item {
                width: footer.width / 2
                height: button.height
                FooterButton {
                    id: button
                    objectName: "footer" + index
                    x: index % 2 === 0 ? 0 : parent.width - width
                    b: modelData
                    onAct: panel.footer(index)
                }
            }
        }
    }
}
