import QtQuick
import "qrc:/home/qml"

// One row of a group: a rounded box with the row's symbol, then its content.
Item {
    id: row
    property string symbol
    property color tone: panel.look.secondary
    default property alias content: body.data
    width: parent ? parent.width : 0
    height: Math.max(26, body.childrenRect.height + body.y)
    opacity: enabled ? 1 : 0.45
    Rectangle {
        id: box
        width: 26; height: 26; radius: 7
        color: Qt.rgba(row.tone.r, row.tone.g, row.tone.b, panel.look.dark ? 0.24 : 0.14)
        Symbol { anchors.centerIn: parent; name: row.symbol; tint: row.tone; size: 15 }
        Accessible.ignored: true
    }
    Column {
        id: body
        x: box.width + 10
        // A single short line sits level with the icon.
        y: Math.max(0, (box.height - childrenRect.height) / 2)
        width: row.width - x
        spacing: 4
    }
}
