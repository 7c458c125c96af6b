import QtQuick
import "qrc:/home/qml"

// A titled group of rows on a glass plate in the group's tone.
Column {
    id: group
    property string title
    property color tone: panel.look.secondary
    default property alias rows: holder.data
    width: parent ? parent.width : 0
    spacing: 6
    Text {
        visible: group.title.length > 0
        x: 6
        text: panel.capitals(group.title)
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: group.tone
    }
    Item {
        width: group.width
        height: holder.implicitHeight + 20
        Glass { anchors.fill: parent; tint: group.tone; radius: 12; lift: 0 }
        Column {
            id: holder
            x: 12; y: 10
            width: parent.width - 24
            spacing: 10
        }
    }
}
