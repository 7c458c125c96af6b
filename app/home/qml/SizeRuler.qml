import QtQuick

// The three pet sizes, each as the fox mark at a growing size with its name; the chosen one sits
// on an accent capsule that glides to a new choice.
Rectangle {
    id: ruler
    readonly property color p: panel.look.primary
    readonly property real segment: (width - 6 - 8) / 3
    height: 18 + 8 + 6
    radius: height / 2
    color: Qt.rgba(p.r, p.g, p.b, 0.05)
    Accessible.name: panel.look.sizeLabel
    Rectangle {
        id: chosen
        y: 3
        height: parent.height - 6
        width: ruler.segment
        radius: height / 2
        color: Qt.rgba(panel.look.accent.r, panel.look.accent.g, panel.look.accent.b, 0.16)
        x: {
            for (var i = 0; i < panel.look.sizes.length; ++i)
                if (panel.look.sizes[i].selected) return 3 + i * (ruler.segment + 4)
            return 3
        }
        Behavior on x { enabled: !panel.look.reduceMotion; SpringAnimation { spring: 4; damping: 0.35 } }
    }
    Row {
        x: 3; y: 3
        spacing: 4
        Repeater {
            model: panel.look.sizes.length
            delegate: Item {
                readonly property var entry: panel.look.sizes[index]
                objectName: "size" + index
                width: ruler.segment
                height: ruler.height - 6
                Row {
                    anchors.centerIn: parent
                    spacing: 5
                    Item {
                        width: entry.side; height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        Symbol {
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 1
                            name: "FoxMark"
                            size: entry.side
                            scale: entry.scale
                            transformOrigin: Item.Bottom
                            tint: entry.selected ? panel.look.accent : panel.look.secondary
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.name
                        font.pixelSize: 12
                        font.weight: entry.selected ? Font.DemiBold : Font.Normal
                        color: entry.selected ? panel.look.accent : panel.look.secondary
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: panel.setSize(index) }
                Accessible.name: entry.name
                Accessible.selected: entry.selected
            }
        }
    }
}
