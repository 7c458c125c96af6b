import QtQuick

// A settings row of a card: the row's symbol in a small box of its tone, then its control.
Item {
    id: row
    property string symbol
    property color tone: "gray"
    default property alias content: box.data
    width: parent ? parent.width : 0
    implicitHeight: Math.max(22, box.childrenRect.height) + 11
    height: implicitHeight
    Rectangle {
        id: icon
        width: 22; height: 22; radius: 6
        anchors.verticalCenter: parent.verticalCenter
        color: Qt.rgba(row.tone.r, row.tone.g, row.tone.b, panel.look.dark ? 0.24 : 0.14)
        border.width: 0.75
        border.color: panel.look.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(row.tone.r, row.tone.g, row.tone.b, 0.22)
        Symbol { anchors.centerIn: parent; name: row.symbol; tint: row.tone; size: 13 }
    }
    Item {
        id: box
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: childrenRect.height
    }
}
