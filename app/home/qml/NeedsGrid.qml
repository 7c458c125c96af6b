import QtQuick

// The need cards in three columns: each a need's symbol, name, level and bar, sending the pet to fill
// the need when clicked.
Grid {
    id: needsGrid
    function faint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    columns: 3
    columnSpacing: 8
    rowSpacing: 8
    // The names share one size: the largest at which the longest fits its card, so no name is set
    // smaller than its neighbours.
    readonly property real nameRoom: (width - 16) / 3 - 54
    readonly property int nameSize: {
        var widest = 0
        for (var i = 0; i < nameMeasures.count; ++i) {
            var t = nameMeasures.itemAt(i)
            if (t) widest = Math.max(widest, t.implicitWidth)
        }
        return widest <= nameRoom || nameRoom <= 0 ? 14 : Math.max(11, Math.floor(14 * nameRoom / widest))
    }
    Repeater {
        id: nameMeasures
        model: panel.needs.length
        delegate: Text { visible: false; text: panel.needs[index].name; font.pixelSize: 14; font.weight: Font.DemiBold }
    }
    Repeater {
        model: panel.needs.length
        delegate: Card {
            readonly property var entry: panel.needs[index]
            id: needCard
            objectName: "need" + index
            width: (needsGrid.width - 16) / 3
            height: 64
            tint: entry.color
            tip: panel.look.needHint
            onClicked: panel.sendNeed(index)
            Item {
                x: 8; y: 9
                width: parent.width - 16
                height: 28
                Rectangle {
                    id: needIcon
                    width: 24; height: 24; radius: 8
                    anchors.verticalCenter: parent.verticalCenter
                    color: needsGrid.faint(entry.color, panel.look.dark ? 0.24 : 0.14)
                    border.width: 0.75
                    border.color: panel.look.dark ? Qt.rgba(1, 1, 1, 0.1) : needsGrid.faint(entry.color, 0.22)
                    Symbol { anchors.centerIn: parent; name: entry.symbol; tint: entry.color; size: 13 }
                }
                Column {
                    anchors.left: needIcon.right
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        width: parent.width
                        text: entry.name
                        font.pixelSize: needsGrid.nameSize; font.weight: Font.DemiBold; color: panel.look.primary
                        elide: Text.ElideRight
                    }
                    Text {
                        text: entry.percent
                        font.pixelSize: 12; font.weight: Font.Medium
                        color: entry.low ? entry.color : panel.look.secondary
                    }
                }
                Symbol {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.rightMargin: needCard.hovering ? -2 : 1
                    anchors.topMargin: needCard.hovering ? -3 : 0
                    name: "arrow.up.forward"; tint: entry.color; size: 9
                    opacity: needCard.hovering ? 1 : 0
                    Behavior on opacity { enabled: !panel.look.reduceMotion; NumberAnimation { duration: 200 } }
                }
            }
            Meter {
                objectName: "needLevel" + index
                x: 8; y: parent.height - 10 - 5
                width: parent.width - 16
                barHeight: 5
                fraction: entry.level
                color: entry.color
                low: entry.low
            }
        }
    }
}
