import QtQuick

// A segmented picker: one choice of a few, the chosen one raised in the accent.
Rectangle {
    id: segments
    property var options: []   // [{title, selected}]
    property string name
    signal picked(int index)
    width: row.width + 4
    height: 26
    radius: 7
    color: Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.07)
    Row {
        id: row
        x: 2; y: 2
        Repeater {
            model: segments.options
            delegate: Rectangle {
                required property var modelData
                required property int index
                objectName: "segment_" + segments.name + "_" + index
                width: Math.max(58, label.implicitWidth + 20)
                height: 22
                radius: 5
                color: modelData.selected ? panel.look.accent : "transparent"
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.title
                Accessible.checked: modelData.selected
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: modelData.title
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: modelData.selected ? Font.DemiBold : Font.Normal
                    color: modelData.selected ? "white" : panel.look.primary
                }
                MouseArea { anchors.fill: parent; onClicked: segments.picked(index) }
            }
        }
    }
}
