import QtQuick
import "qrc:/home/qml"

// The Settings window's tab chips: the tabs share the row's width, each an icon over its title, the
// chosen one on a glass plate that slides to a new choice. Each chip takes the room its title needs
// (as the chosen chip sets it) and an equal share of what is left, so a chip's place never depends on
// which tab is chosen and a second click at the same spot picks the same tab. A title is never shrunk
// or cut: when the titles do not fit one row, the chips take two rows (or more) of equal slots.
Item {
    id: chips
    readonly property var pages: panel.look.pages
    readonly property real spacing: 4
    readonly property real chipHeight: 28 + 5 + 15 + 14
    function need(i) {
        var t = measures.itemAt(i)
        return Math.max(28, t ? Math.ceil(t.implicitWidth) : 0) + 10
    }
    readonly property var needs: {
        var out = []
        for (var i = 0; i < measures.count; ++i) out.push(need(i))
        return out
    }
    readonly property real needed: {
        var sum = 0
        for (var i = 0; i < needs.length; ++i) sum += needs[i]
        return sum + spacing * Math.max(0, needs.length - 1)
    }
    readonly property bool oneRow: needed <= width
    // One row: each chip's need and an equal share of the rest.
    readonly property real share: pages.length > 0 ? Math.max(0, width - needed) / pages.length : 0
    // More rows: equal slots as wide as the widest need.
    readonly property real widest: {
        var most = 0
        for (var i = 0; i < needs.length; ++i) most = Math.max(most, needs[i])
        return most
    }
    readonly property int most: Math.max(1, Math.floor((width + spacing) / (widest + spacing)))
    readonly property int rows: oneRow || pages.length === 0 ? 1 : Math.ceil(pages.length / Math.min(pages.length, most))
    readonly property int columns: pages.length > 0 ? Math.ceil(pages.length / rows) : 1
    readonly property real slot: (width - spacing * (columns - 1)) / columns
    function chipWidth(i) { return oneRow ? (needs.length > i ? needs[i] : 0) + share : slot }
    function place(i) {
        if (oneRow) {
            var x = 0
            for (var j = 0; j < i; ++j) x += chipWidth(j) + spacing
            return Qt.point(x, 0)
        }
        return Qt.point((i % columns) * (slot + spacing), Math.floor(i / columns) * (chipHeight + spacing))
    }
    height: rows * chipHeight + (rows - 1) * spacing

    Repeater {
        id: measures
        model: chips.pages.length
        delegate: Text {
            visible: false
            text: chips.pages[index].title
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
    Glass {
        id: plate
        property int at: {
            for (var i = 0; i < chips.pages.length; ++i) if (chips.pages[i].selected) return i
            return -1
        }
        visible: at >= 0
        x: chips.place(Math.max(0, at)).x
        y: chips.place(Math.max(0, at)).y
        width: chips.chipWidth(Math.max(0, at))
        height: chips.chipHeight
        radius: 12
        tint: at >= 0 ? chips.pages[at].color : "gray"
        Behavior on x { enabled: !panel.look.reduceMotion; SpringAnimation { spring: 4; damping: 0.45 } }
        Behavior on y { enabled: !panel.look.reduceMotion; SpringAnimation { spring: 4; damping: 0.45 } }
    }
    Repeater {
        model: chips.pages.length
        delegate: Item {
            id: chip
            readonly property var entry: chips.pages[index]
            readonly property bool selected: entry.selected === true
            objectName: "chip_" + entry.page
            x: chips.place(index).x
            y: chips.place(index).y
            width: chips.chipWidth(index)
            height: chips.chipHeight
            Column {
                anchors.centerIn: parent
                width: parent.width - 4
                spacing: 5
                ToneBox {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 28
                    scale: chip.selected ? 1.06 : 1
                    symbol: chip.entry.symbol
                    tone: chip.entry.color
                }
                Text {
                    width: parent.width
                    height: 15
                    horizontalAlignment: Text.AlignHCenter
                    text: chip.entry.title
                    font.pixelSize: 11
                    font.weight: chip.selected ? Font.DemiBold : Font.Medium
                    color: chip.selected ? panel.look.primary : panel.look.secondary
                }
            }
            MouseArea { anchors.fill: parent; onClicked: panel.showPage(chip.entry.page) }
            Accessible.role: Accessible.PageTab
            Accessible.name: chip.entry.accessibleName !== undefined ? chip.entry.accessibleName : chip.entry.title
            Accessible.selected: chip.selected
        }
    }
}
