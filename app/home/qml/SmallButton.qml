import QtQuick

// A small bordered button with a word, dimmed while its window is not there.
Rectangle {
    id: button
    property alias text: label.text
    property bool usable: true
    signal clicked()
    readonly property color p: panel.look.primary
    width: label.implicitWidth + 16
    height: 22
    radius: 6
    opacity: usable ? 1 : 0.4
    color: Qt.rgba(p.r, p.g, p.b, mouse.pressed && usable ? 0.16 : 0.08)
    border.width: 1
    border.color: Qt.rgba(p.r, p.g, p.b, 0.1)
    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Text { id: label; anchors.centerIn: parent; font.pixelSize: 12; color: panel.look.primary }
    MouseArea { id: mouse; anchors.fill: parent; cursorShape: button.usable ? Qt.PointingHandCursor : Qt.ArrowCursor; onClicked: if (button.usable) button.clicked() }
}
