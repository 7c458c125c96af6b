import QtQuick
import "qrc:/home/qml"

// The Settings window's tab chips: the tabs share the row's width equally, each an icon over its
// title, the chosen one on a glass plate that slides to a new choice. A chip's place never depends
// on which tab is chosen, so a second click at the same spot picks the same tab.
Item {
    id: chips
    readonly property var pages: panel.look.pages
    readonly property real spacing: 4
    readonly property real slot: pages.length > 0 ? (width - spacing * (pages.length - 1)) / pages.length : 0
    height: 28 + 5 + 15 + 14

    Glass {
        id: plate
        property int at: {
            for (var i = 0; i < chips.pages.length; ++i) if (chips.pages[i].selected) return i
            return -1
        }
        visible: at >= 0
        x: Math.max(0, at) * (chips.slot + chips.spacing)
        width: chips.slot
        height: chips.height
        radius: 12
        tint: at >= 0 ? chips.pages[at].color : "gray"
        Behavior on x { enabled: !panel.look.reduceMotion; SpringAnimation { spring: 4; damping: 0.45 } }
    }
    Repeater {
        model: chips.pages.length
        delegate: Item {
            id: chip
            readonly property var entry: chips.pages[index]
            readonly property bool selected: entry.selected === true
            objectName: "chip_" + entry.page
            x: index * (chips.slot + chips.spacing)
            width: chips.slot
            height: chips.height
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
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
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
