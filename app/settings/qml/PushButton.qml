import QtQuick

// A button: filled in the accent when it is the window's main action, else a faint plate; a
// destructive one writes in red.
Rectangle {
    id: button
    property string text
    property bool prominent: false
    property bool destructive: false
    signal clicked()
    width: label.implicitWidth + 28
    height: 28
    radius: 7
    opacity: enabled ? 1 : 0.45
    readonly property color p: panel.look.primary
    color: prominent ? (mouse.pressed ? Qt.darker(panel.look.accent, 1.15) : panel.look.accent)
                     : Qt.rgba(p.r, p.g, p.b, mouse.pressed ? 0.16 : (mouse.containsMouse && enabled ? 0.11 : 0.07))
    border.width: prominent ? 0 : 1
    border.color: Qt.rgba(p.r, p.g, p.b, 0.1)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: 13
        font.weight: button.prominent ? Font.DemiBold : Font.Normal
        color: button.prominent ? "white" : (button.destructive ? (panel.look.dark ? "#F0766C" : "#C0392B") : panel.look.primary)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
