import QtQuick

// A switch of a settings row: the row's text, and a pill that is lit in the accent while on.
Item {
    id: toggle
    property alias text: label.text
    property bool on: false
    signal toggled(bool on)
    width: parent ? parent.width : 0
    height: Math.max(label.implicitHeight, 20)
    Accessible.role: Accessible.CheckBox
    Accessible.name: label.text
    Accessible.checked: on
    Text {
        id: label
        anchors.left: parent.left
        anchors.right: pill.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        font.pixelSize: 13
        color: panel.look.primary
    }
    Rectangle {
        id: pill
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 34; height: 20; radius: 10
        color: toggle.on ? panel.look.accent : Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.16)
        Behavior on color { enabled: !panel.look.reduceMotion; ColorAnimation { duration: 150 } }
        Rectangle {
            width: 16; height: 16; radius: 8
            y: 2
            x: toggle.on ? parent.width - width - 2 : 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.15)
            Behavior on x { enabled: !panel.look.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        }
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: toggle.toggled(!toggle.on) }
}
