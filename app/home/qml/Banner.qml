import QtQuick

// A banner that needs a click: a symbol, one or two lines, and a button.
Rectangle {
    id: banner
    property string symbol
    property color symbolColor
    property color fillColor
    property var lines: []
    property int secondaryFrom: 99
    property string button
    property bool buttonEnabled: true
    signal act()
    radius: 10
    color: Qt.rgba(fillColor.r, fillColor.g, fillColor.b, 0.12)
    height: Math.max(texts.implicitHeight, action.visible ? action.height : 0) + 20
    Symbol {
        id: icon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        name: banner.symbol; tint: banner.symbolColor; size: 18
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: action.visible ? action.left : parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Repeater {
            model: banner.lines
            delegate: Text {
                width: texts.width
                text: modelData
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: index >= banner.secondaryFrom ? panel.look.secondary : panel.look.primary
            }
        }
    }
    Rectangle {
        id: action
        visible: banner.button.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: label.implicitWidth + 18
        height: 24
        radius: 6
        color: banner.symbolColor
        opacity: banner.buttonEnabled ? (press.pressed ? 0.8 : 1) : 0.45
        Text { id: label; anchors.centerIn: parent; text: banner.button; color: "white"; font.pixelSize: 12; font.weight: Font.Medium }
        MouseArea { id: press; anchors.fill: parent; onClicked: if (banner.buttonEnabled) banner.act() }
    }
}
