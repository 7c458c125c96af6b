import QtQuick

// A footer button: a symbol, its word and its shortcut's hint, lit faintly under the pointer and
// dimmed while its window is not there.
Item {
    id: button
    property var b: ({})
    signal act()
    readonly property color p: panel.look.primary
    implicitWidth: label.implicitWidth + 16
    implicitHeight: 26
    readonly property bool usable: b.enabled === true
    opacity: usable ? 1 : 0.4
    width: implicitWidth
    height: implicitHeight
    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Qt.rgba(button.p.r, button.p.g, button.p.b, !button.usable ? 0 : (mouse.pressed ? 0.14 : (mouse.containsMouse ? 0.08 : 0)))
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
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: if (button.usable) button.act() }
    Tip { text: button.b.tooltip || ""; shown: mouse.containsMouse }
}
