import QtQuick

// A segmented choice: one segment per option, the chosen one raised in the accent: on a soft
// accent capsule, or `filled` solid with white text where the control sits on a plain page.
// Each segment is named "segment_<name>_<index>" so it can be found.
Rectangle {
    id: segments
    property var options: []
    property int chosen: -1
    property string name
    property bool filled: false
    signal picked(int index)
    readonly property color p: panel.look.primary
    readonly property color a: panel.look.accent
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
                required property var modelData
                required property int index
                readonly property bool isChosen: index === segments.chosen
                objectName: "segment_" + segments.name + "_" + index
                width: word.implicitWidth + 18
                height: 20
                radius: 5
                color: !isChosen ? "transparent" : segments.filled ? segments.a : Qt.rgba(segments.a.r, segments.a.g, segments.a.b, 0.2)
                border.width: isChosen && !segments.filled ? 0.75 : 0
                border.color: Qt.rgba(segments.a.r, segments.a.g, segments.a.b, 0.4)
                Text {
                    id: word
                    anchors.centerIn: parent
                    text: modelData
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: isChosen ? Font.DemiBold : Font.Normal
                    color: !isChosen ? segments.p : segments.filled ? "white" : segments.a
                }
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checked: isChosen
                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: segments.picked(index) }
            }
        }
    }
}
