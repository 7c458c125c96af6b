import QtQuick

// The vitals: health, experience with the level, and the day's care in ten cells.
Column {
    id: vitals
    spacing: 7
    function faint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    Repeater {
        model: panel.look.bars.length
        delegate: Row {
readonly property var entry: panel.look.bars[index]
            width: vitals.width
            spacing: 9
            Item {
                width: 18; height: 18
                Symbol { anchors.centerIn: parent; name: entry.symbol; tint: entry.color; size: 13 }
            }
            Row {
                width: 84
                spacing: 5
                anchors.verticalCenter: parent.verticalCenter
                Text { text: entry.name; font.pixelSize: 14; font.weight: Font.DemiBold; color: panel.look.primary }
                Rectangle {
                    visible: entry.level.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: badge.implicitWidth + 10; height: badge.implicitHeight + 2
                    radius: height / 2
                    color: vitals.faint(entry.color, 0.16)
                    Text { id: badge; anchors.centerIn: parent; text: entry.level; font.pixelSize: 11; font.bold: true; color: entry.color }
                }
            }
            Meter {
                anchors.verticalCenter: parent.verticalCenter
                width: vitals.width - 18 - 84 - 50 - 27
                fraction: entry.fraction
                color: entry.color
                low: entry.low
            }
            Text {
                width: 50
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: entry.value
                font.pixelSize: 12
                color: panel.look.secondary
            }
        }
    }
    Row {
        id: careRow
        width: vitals.width
        spacing: 9
        Item {
            width: 18; height: 18
            Symbol { anchors.centerIn: parent; name: panel.look.care.symbol; tint: panel.look.care.color; size: 13 }
        }
        Text {
            width: 84
            anchors.verticalCenter: parent.verticalCenter
            text: panel.look.care.name
            font.pixelSize: 14; font.weight: Font.DemiBold; color: panel.look.primary
            elide: Text.ElideRight
        }
        Row {
            id: cells
            anchors.verticalCenter: parent.verticalCenter
            width: vitals.width - 18 - 84 - 50 - 27
            spacing: 2
            Repeater {
                model: 10
                delegate: Rectangle {
                    width: (cells.width - 18) / 10
                    height: 7
                    radius: 3.5
                    color: index < panel.look.care.cells.length ? panel.look.care.cells[index] : vitals.faint(panel.look.primary, 0.09)
                    Behavior on color { enabled: !panel.look.reduceMotion; ColorAnimation { duration: 400 } }
                }
            }
        }
        Text {
            width: 50
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignRight
            text: panel.look.care.value
            font.pixelSize: 12
            color: panel.look.secondary
        }
        HoverHandler { id: careHover }
        Tip { text: panel.look.care.tooltip; shown: careHover.hovered }
    }
}
