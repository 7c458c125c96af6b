import QtQuick
import "qrc:/home/qml"

// A card's full-width button: its caption (and icon) on a rounded plate that takes the clicks.
Rectangle {
    id: button
    property string text
    property string symbol
    property bool enabled: true
    property color fill: "gray"
    property color ink: "white"
    property color edge: "transparent"
    signal clicked()
    height: 34
    radius: 11
    color: fill
    border.width: button.edge.a > 0 ? 1 : 0
    border.color: button.edge
    scale: !panel.look.reduceMotion && mouse.pressed && enabled ? 0.97 : 1
    Behavior on scale { enabled: !panel.look.reduceMotion; NumberAnimation { duration: 120 } }
    Row {
        anchors.centerIn: parent
        spacing: 6
        Symbol { visible: button.symbol.length > 0; name: button.symbol; tint: button.ink; size: 12; anchors.verticalCenter: parent.verticalCenter }
        Text {
            text: button.text
            color: button.ink
            font.pixelSize: 13
            font.weight: Font.DemiBold
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        enabled: button.enabled
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.clicked()
    }
}
