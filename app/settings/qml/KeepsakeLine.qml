import QtQuick
import "qrc:/home/qml"

// One gift or letter the friend sent: its kind, title and day, "Not opened yet" until the pet is
// clicked to open it, then its note as plain text that can be selected; and a button to forget it.
Item {
    id: line
    property var keepsake: ({})
    signal remove()
    width: parent ? parent.width : 0
    height: Math.max(body.implicitHeight, 18)
    Symbol {
        id: kind
        y: 1
        name: line.keepsake.letter ? "envelope.fill" : "gift.fill"
        tint: panel.look.secondary
        size: 14
        Accessible.ignored: true
    }
    Column {
        id: body
        anchors.left: kind.right
        anchors.leftMargin: 8
        anchors.right: forget.left
        anchors.rightMargin: 4
        spacing: 2
        Row {
            spacing: 6
            Text { id: title; text: line.keepsake.title; textFormat: Text.PlainText; font.pixelSize: 13; font.weight: Font.Medium; color: panel.look.primary }
            Text { anchors.baseline: title.baseline; text: line.keepsake.date; textFormat: Text.PlainText; font.pixelSize: 11; color: panel.look.secondary }
            Text {
                objectName: "notOpened_" + line.keepsake.id
                anchors.baseline: title.baseline
                visible: !line.keepsake.opened
                text: qsTr("Not opened yet")
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: panel.look.secondary
            }
        }
        TextEdit {
            objectName: "note_" + line.keepsake.id
            width: parent.width
            visible: line.keepsake.opened && line.keepsake.note.length > 0
            text: line.keepsake.opened ? line.keepsake.note : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: panel.look.primary
            selectionColor: panel.look.accent
            selectedTextColor: "white"
        }
    }
    Item {
        id: forget
        objectName: "remove_" + line.keepsake.id
        anchors.right: parent.right
        width: 18; height: 18
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Remove")
        Symbol { anchors.centerIn: parent; name: "xmark"; tint: panel.look.secondary; size: 11 }
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: line.remove() }
    }
}
