import QtQuick

// A label at the leading edge and its control at the trailing edge of one line.
Item {
    id: labelled
    property string label
    default property alias control: holder.data
    width: parent ? parent.width : 0
    height: Math.max(26, holder.childrenRect.height)
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: labelled.label
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: panel.look.primary
    }
    Item {
        id: holder
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
