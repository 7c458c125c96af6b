import QtQuick

// The one button of a card that leads on: filled with the accent, its word (and symbol) in white,
// dimmed while it cannot be used.
Rectangle {
    id: button
    property alias text: label.text
    property string symbol
    property bool usable: true
    signal clicked()
    readonly property color a: panel.look.accent
    width: content.width + 18
    height: 24
    radius: 6
    opacity: usable ? 1 : 0.45
    color: mouse.pressed && usable ? Qt.darker(a, 1.15) : a
    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Row {
        id: content
        anchors.centerIn: parent
        spacing: 5
        Symbol { visible: button.symbol.length > 0; anchors.verticalCenter: parent.verticalCenter; name: button.symbol; tint: "white"; size: 11 }
        Text { id: label; anchors.verticalCenter: parent.verticalCenter; font.pixelSize: 12; font.weight: Font.DemiBold; color: "white" }
    }
    MouseArea { id: mouse; anchors.fill: parent; cursorShape: button.usable ? Qt.PointingHandCursor : Qt.ArrowCursor; onClicked: if (button.usable) button.clicked() }
}
