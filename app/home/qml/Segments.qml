import QtQuick

// A segmented choice: one segment per option, the chosen one on an accent capsule.
Rectangle {
    id: segments
    property var options: []
    property int chosen: -1
    signal picked(int index)
    readonly property color p: panel.look.primary
    width: row.width + 4
    height: 24
    radius: 7
    color: Qt.rgba(p.r, p.g, p.b, 0.06)
    Row {
        id: row
        x: 2; y: 2
        Repeater {
            model: segments.options
            delegate: Rectangle {
                objectName: "segment" + index
                width: word.implicitWidth + 18
                height: 20
                radius: 5
                color: index === segments.chosen ? Qt.rgba(panel.look.accent.r, panel.look.accent.g, panel.look.accent.b, 0.2) : "transparent"
                border.width: index === segments.chosen ? 0.75 : 0
                border.color: Qt.rgba(panel.look.accent.r, panel.look.accent.g, panel.look.accent.b, 0.4)
                Text {
                    id: word
                    anchors.centerIn: parent
                    text: modelData
                    font.pixelSize: 12
                    font.weight: index === segments.chosen ? Font.DemiBold : Font.Normal
                    color: index === segments.chosen ? panel.look.accent : panel.look.primary
                }
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checked: index === segments.chosen
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: segments.picked(index) }
            }
        }
    }
}
