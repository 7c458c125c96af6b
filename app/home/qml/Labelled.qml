import QtQuick

// A label at the leading edge and its control at the trailing edge of one line.
Item {
    id: labelled
    property string label
    default property alias control: holder.data
    width: parent ? parent.width : 0
    height: Math.max(text.implicitHeight, holder.childrenRect.height)
    Text {
        id: text
        anchors.left: parent.left
        anchors.right: holder.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: labelled.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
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
