import QtQuick
import "qrc:/home/qml"

// The wardrobe: the wearing bar, the filter chips, then the pieces' grid or the packs.
Column {
    id: root
    readonly property var w: panel.look.wardrobe
    readonly property var look: panel.look
    readonly property color accent: look.accent
    readonly property bool reduce: look.reduceMotion
    function faint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    spacing: 18

    // The wearing bar.
    Item {
        width: root.width
        height: bar.implicitHeight + 28
        Glass { anchors.fill: parent; tint: root.accent; radius: 16 }
        Row {
            id: bar
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28
            spacing: 14
            Portrait { size: 44; anchors.verticalCenter: parent.verticalCenter }
            Column {
                width: bar.width - 44 - takeAll.width - 28
                spacing: 5
                anchors.verticalCenter: parent.verticalCenter
                Row {
                    spacing: 6
                    Text { text: root.w.character; font.pixelSize: 15; font.weight: Font.DemiBold; color: look.primary }
                    Text { text: "\u00B7"; font.pixelSize: 13; color: look.secondary }
                    Text { text: root.w.wearing; font.pixelSize: 13; color: look.secondary; anchors.baseline: parent.children[0].baseline }
                }
                Text { visible: root.w.worn.length === 0; text: root.w.nothing; font.pixelSize: 13; color: look.secondary }
                Flickable {
                    visible: root.w.worn.length > 0
                    width: parent.width
                    height: 26
                    contentWidth: chipRow.width
                    clip: true
                    interactive: contentWidth > width
                    Row {
                        id: chipRow
                        spacing: 6
                        Repeater {
                            model: root.w.worn
                            delegate: Rectangle {
                                height: 24
                                width: chipInner.width + 18
                                radius: 12
                                color: root.faint(root.accent, 0.14)
                                border.width: 0.75
                                border.color: root.faint(root.accent, 0.28)
                                Row {
                                    id: chipInner
                                    x: 9
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 5
                                    Image { visible: modelData.icon.length > 0; source: modelData.icon; width: 16; height: 16; fillMode: Image.PreserveAspectFit; smooth: true; mipmap: true }
                                    Text { text: modelData.name; font.pixelSize: 11; font.weight: Font.DemiBold; color: look.primary; anchors.verticalCenter: parent.verticalCenter }
                                    Text {
                                        objectName: "takeOff-" + modelData.id
                                        text: "\u2715"
                                        font.pixelSize: 11
                                        color: look.secondary
                                        anchors.verticalCenter: parent.verticalCenter
                                        Accessible.name: root.w.takeOff
                                        Accessible.description: modelData.name
                                        MouseArea { anchors.fill: parent; anchors.margins: -4; onClicked: panel.takeOff(modelData.id) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                id: takeAll
                objectName: "takeAllOff"
                readonly property bool usable: root.w.worn.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: takeAllText.implicitWidth + 20
                height: 24
                radius: 6
                color: root.faint(look.primary, usable ? 0.08 : 0.04)
                border.width: 0.5
                border.color: root.faint(look.primary, 0.15)
                opacity: usable ? 1 : 0.45
                Text { id: takeAllText; anchors.centerIn: parent; text: root.w.takeAllOff; font.pixelSize: 12; color: look.primary }
                MouseArea { anchors.fill: parent; enabled: takeAll.usable; onClicked: panel.takeAllOff() }
            }
        }
    }

    // The filter chips; the chosen one on a glass plate that glides between them.
    Rectangle {
        visible: root.w.filters.length > 0
        width: chips.width + 6
        height: chips.height + 6
        radius: height / 2
        color: root.faint(look.primary, 0.05)
        Item {
            id: plate
            readonly property int chosen: {
                var f = root.w.filters
                for (var i = 0; i < f.length; ++i)
                    if (f[i].chosen) return i
                return 0
            }
            readonly property Item target: chipRepeater.count > chosen ? chipRepeater.itemAt(chosen) : null
            x: target ? target.x + 3 : 3
            y: 3
            width: target ? target.width : 0
            height: chips.height
            Behavior on x { enabled: !root.reduce; SpringAnimation { spring: 6; damping: 0.5 } }
            Behavior on width { enabled: !root.reduce; SpringAnimation { spring: 6; damping: 0.5 } }
            Glass { anchors.fill: parent; tint: root.accent; radius: 12 }
        }
        Row {
            id: chips
            x: 3
            y: 3
            spacing: 6
            Repeater {
                id: chipRepeater
                model: root.w.filters
                delegate: Item {
                    id: chip
                    objectName: "filter-" + modelData.id
                    width: chipLabel.width + 24
                    height: chipLabel.height + 12
                    Row {
                        id: chipLabel
                        anchors.centerIn: parent
                        spacing: 6
                        Symbol { name: modelData.symbol; size: 12; tint: modelData.chosen ? root.accent : look.secondary; anchors.verticalCenter: parent.verticalCenter }
                        Text { text: modelData.title; font.pixelSize: 13; font.weight: modelData.chosen ? Font.DemiBold : Font.Medium; color: modelData.chosen ? root.accent : look.secondary }
                    }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.filter(modelData.id) }
                }
            }
        }
    }

    // The pieces. A card is at least wide enough for the longest slot's badge and the longest standing
    // badge side by side (a pill's label and its padding each), and the cards of a row give their
    // names the room the longest of them takes, so their buttons line up.
    FontMetrics { id: badgeFont; font.pixelSize: 11; font.weight: Font.DemiBold }
    function widestBadge(texts) {
        var widest = 0
        for (var i = 0; i < (texts ? texts.length : 0); ++i) widest = Math.max(widest, badgeFont.advanceWidth(texts[i]))
        return Math.ceil(widest) + 18 + 1
    }
    readonly property real cardLeast: Math.max(185, widestBadge(w.slotBadges) + 6 + widestBadge(w.standingBadges) + 32)
    Grid {
        id: grid
        visible: !root.w.packsShown
        readonly property int cols: Math.max(1, Math.floor((root.width + 14) / (root.cardLeast + 14)))
        // What each card's name takes, by the card's place.
        property var names: ({})
        function noteName(index, need) {
            if (names[index] === need) return
            var next = Object.assign({}, names)
            next[index] = need
            names = next
        }
        function nameRoom(index) {
            var room = 0
            for (var i = index - index % cols; i < Math.min(index - index % cols + cols, pieces.count); ++i)
                if (names[i] !== undefined) room = Math.max(room, names[i])
            return room
        }
        columns: cols
        columnSpacing: 14
        rowSpacing: 16
        Repeater {
            id: pieces
            model: root.w.items
            delegate: WardrobeCard {
                width: (root.width - (grid.cols - 1) * 14) / grid.cols
                item: modelData
                nameRoom: Math.max(nameNeed, grid.nameRoom(index))
                onNameNeedChanged: grid.noteName(index, nameNeed)
                Component.onCompleted: grid.noteName(index, nameNeed)
            }
        }
    }

    // The packs.
    Column {
        visible: root.w.packsShown
        width: root.width
        spacing: 18
        Repeater {
            model: root.w.packs
            delegate: PackCard { width: root.width; pack: modelData }
        }
    }
}
