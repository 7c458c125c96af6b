import QtQuick

// A labelled switch: the label at the leading edge, a pill lit in the accent while on at the
// trailing edge. The whole line takes the click; the pill is named after `key` so it can be found.
Item {
    id: row
    property string label
    property bool checked: false
    property string key
    signal toggled(bool on)
    width: parent ? parent.width : 0
    height: Math.max(text.implicitHeight, 20)
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: checked
    Text {
        id: text
        anchors.left: parent.left
        anchors.right: pill.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 13
        color: panel.look.primary
    }
    Rectangle {
        id: pill
        objectName: row.key.length > 0 ? "switch_" + row.key : ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 34; height: 20; radius: 10
        color: row.checked ? panel.look.accent : Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.16)
        Behavior on color { enabled: !panel.look.reduceMotion; ColorAnimation { duration: 150 } }
        Rectangle {
            width: 16; height: 16; radius: 8
            y: 2
            x: row.checked ? parent.width - width - 2 : 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.15)
            Behavior on x { enabled: !panel.look.reduceMotion; NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        }
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: row.toggled(!row.checked) }
}
