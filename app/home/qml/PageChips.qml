import QtQuick

// The page chips: the widest of three rows that fits (names roomy, names, icons with the chosen
// one named), the chosen chip on a glass plate that glides to a new choice. A named chip keeps the
// width of its semibold (chosen) title, so choosing it moves no other chip.
Rectangle {
    id: chips
    readonly property color p: panel.look.primary
    // The row that fits: 0 names and roomy, 1 names, 2 icons only.
    readonly property int form: measure0.implicitWidth <= width - 6 ? 0 : (measure1.implicitWidth <= width - 6 ? 1 : 2)
    height: row.height + 6
    radius: 13
    color: Qt.tint(panel.look.window, Qt.rgba(p.r, p.g, p.b, 0.04))
    border.width: 1
    border.color: Qt.rgba(p.r, p.g, p.b, 0.07)

    component Chip: Item {
        id: chip
        property var page: ({})
        property bool named: true
        property bool roomy: true
        readonly property bool selected: page.selected === true
        implicitWidth: inner.implicitWidth + (named ? chosenTitle.implicitWidth - title.implicitWidth : 0)
                       + (roomy ? 5 : 4) + (named && roomy ? 8 : (named ? 6 : 4))
        // The title as the chosen chip sets it (semibold), measured for the chip's width.
        Text { id: chosenTitle; visible: false; text: chip.page.title; font.pixelSize: 12; font.weight: Font.DemiBold }
        implicitHeight: 32
        Row {
            id: inner
            x: chip.roomy ? 5 : 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: chip.roomy ? 6 : 4
            Rectangle {
                width: chip.roomy ? 22 : 18; height: width; radius: width * 0.3
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(chip.page.color.r, chip.page.color.g, chip.page.color.b, panel.look.dark ? 0.24 : 0.14)
                Symbol { anchors.centerIn: parent; name: chip.page.symbol; tint: chip.page.color; size: parent.width * 0.62 }
            }
            Text {
                id: title
                visible: chip.named
                anchors.verticalCenter: parent.verticalCenter
                text: chip.page.title
                font.pixelSize: 12
                font.weight: chip.selected ? Font.DemiBold : Font.Medium
                color: chip.selected ? panel.look.primary : panel.look.secondary
            }
        }
    }

    // Invisible measures of the two wider rows.
    Row { id: measure0; opacity: 0; enabled: false; Repeater { model: panel.look.pages; delegate: Chip { page: modelData; named: true; roomy: true } } }
    Row { id: measure1; opacity: 0; enabled: false; Repeater { model: panel.look.pages; delegate: Chip { page: modelData; named: true; roomy: false } } }

    Glass {
        id: plate
        property Item target: null
        x: target ? target.x + row.x : 0
        y: row.y
        width: target ? target.width : 0
        height: row.height
        visible: target !== null
        radius: 10
        tint: target ? target.page.color : "gray"
        Behavior on x { enabled: !panel.look.reduceMotion; SpringAnimation { spring: 4; damping: 0.4 } }
        Behavior on width { enabled: !panel.look.reduceMotion; SpringAnimation { spring: 4; damping: 0.4 } }
    }
    Item {
        id: row
        x: 3; y: 3
        width: chips.width - 6
        height: 32
        readonly property real gap: {
            var total = 0
            for (var i = 0; i < repeater.count; ++i) if (repeater.itemAt(i)) total += repeater.itemAt(i).implicitWidth
            return repeater.count > 1 ? Math.max(0, (width - total) / (repeater.count - 1)) : 0
        }
        Repeater {
            id: repeater
            model: panel.look.pages.length
            delegate: Chip {
                readonly property var entry: panel.look.pages[index]
                id: chipItem
                objectName: "chip_" + entry.page
                page: entry
                roomy: chips.form === 0
                named: chips.form < 2 || entry.selected
                width: implicitWidth
                height: 32
                x: {
                    var at = 0
                    for (var i = 0; i < index; ++i) if (repeater.itemAt(i)) at += repeater.itemAt(i).implicitWidth + row.gap
                    return at
                }
                onSelectedChanged: if (selected) plate.target = chipItem
                Component.onCompleted: if (selected) plate.target = chipItem
                MouseArea { anchors.fill: parent; onClicked: panel.showPage(entry.page) }
                Tip { text: entry.title; shown: !chipItem.named && chipMouse.containsMouse }
                MouseArea { id: chipMouse; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
                Accessible.name: entry.title
            }
        }
    }
}
