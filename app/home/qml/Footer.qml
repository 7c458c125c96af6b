import QtQuick

// Settings, Help, Feedback and Quit, spread over the width; as the panel narrows the key hints go
// first, then the word "Feedback", then the word "Help".
Item {
    id: footer
    height: 30
    readonly property color p: panel.look.primary
    // The first of the four forms whose buttons fit side by side.
    readonly property int form: m0.implicitWidth <= width ? 0 : (m1.implicitWidth <= width ? 1 : (m2.implicitWidth <= width ? 2 : 3))

    component Button: Item {
        id: button
        property var b: ({})
        property int at: 0
        implicitWidth: label.implicitWidth + 16
        implicitHeight: 26
        readonly property bool usable: b.enabled === true
        opacity: usable ? 1 : 0.4
        width: implicitWidth
        height: implicitHeight
        Rectangle {
            anchors.fill: parent
            radius: 7
            color: Qt.rgba(footer.p.r, footer.p.g, footer.p.b, !button.usable ? 0 : (mouse.pressed ? 0.14 : (mouse.containsMouse ? 0.08 : 0)))
            Behavior on color { ColorAnimation { duration: 120 } }
        }
        Row {
            id: label
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Symbol { anchors.verticalCenter: parent.verticalCenter; name: button.b.symbol || ""; tint: panel.look.primary; size: 15 }
            Text { visible: button.b.word === true; text: button.b.text || ""; font.pixelSize: 13; color: panel.look.primary; anchors.verticalCenter: parent.verticalCenter }
            Text { visible: (button.b.keys || "").length > 0; text: button.b.keys || ""; font.pixelSize: 13; color: panel.look.tertiary; anchors.verticalCenter: parent.verticalCenter }
        }
        Accessible.name: button.b.text || ""
        MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: if (button.usable) panel.footer(button.at) }
        Tip { text: button.b.tooltip || ""; shown: mouse.containsMouse }
    }

    // Unseen copies of the four forms, measured with the smallest gap.
    component Measure: Row {
        property var buttons: []
        opacity: 0
        enabled: false
        spacing: 4
        Repeater { model: parent.buttons; delegate: Button { b: modelData } }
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
            delegate: Button { objectName: "footer" + index; b: modelData; at: index }
        }
    }
}
