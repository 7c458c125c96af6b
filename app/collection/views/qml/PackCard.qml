import QtQuick
import "qrc:/home/qml"

// One wardrobe pack: its badge, name and size, its gift box, the goal of pieces worn at once and a
// tile per piece.
Item {
    id: card
    property var pack: ({})
    readonly property var look: panel.look
    readonly property bool reduce: look.reduceMotion
    function faint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    height: body.implicitHeight + 36

    Glass { anchors.fill: parent; tint: card.pack.bright; radius: 22 }
    Rectangle { anchors.fill: parent; radius: 22; color: "transparent"; border.width: 1; border.color: card.faint(card.pack.glow, 0.35) }
    Column {
        id: body
        x: 18
        y: 18
        width: card.width - 36
        spacing: 16
        Row {
            spacing: 12
            Rectangle {
                width: 40; height: 40; radius: 20
                gradient: Gradient {
                    GradientStop { position: 0; color: card.pack.bright }
                    GradientStop { position: 1; color: card.pack.deep }
                }
                Symbol { anchors.centerIn: parent; name: "gift.fill"; tint: card.pack.glow; size: 20 }
            }
            Column {
                spacing: 2
                anchors.verticalCenter: parent.verticalCenter
                Text { text: card.pack.title; font.pixelSize: 20; font.bold: true; color: card.look.primary; textFormat: Text.PlainText }
                Text { text: card.pack.subtitle; font.pixelSize: 13; color: card.look.secondary }
            }
        }
        Row {
            width: parent.width
            spacing: 16
            GiftBox { id: box; visible: card.pack.gift.length > 0; width: visible ? 190 : 0; pack: card.pack }
            Column {
                width: parent.width - (box.visible ? 206 : 0)
                spacing: 12
                Column {
                    width: parent.width
                    spacing: 6
                    Row {
                        width: parent.width
                        spacing: 6
                        Symbol { name: card.pack.complete ? "sparkles" : "wand.and.stars"; tint: card.pack.complete ? card.pack.glow : card.pack.bright; size: 14; anchors.verticalCenter: parent.verticalCenter }
                        Text { id: goal; text: card.pack.goal; font.pixelSize: 13; font.weight: card.pack.complete ? Font.DemiBold : Font.Medium; color: card.look.primary }
                        Item { width: Math.max(4, parent.width - goal.width - count.width - 32); height: 1 }
                        Text { id: count; text: card.pack.count; font.pixelSize: 11; color: card.look.secondary }
                    }
                    Rectangle {
                        width: parent.width; height: 7; radius: 3.5; color: card.faint(card.look.primary, 0.08)
                        Rectangle {
                            height: 7; radius: 3.5
                            width: parent.width * card.pack.fraction
                            Behavior on width { enabled: !card.reduce; SpringAnimation { spring: 3; damping: 0.4 } }
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: card.pack.bright }
                                GradientStop { position: 1; color: card.pack.glow }
                            }
                        }
                    }
                }
                Grid {
                    id: tiles
                    readonly property int cols: Math.max(1, Math.floor((parent.width + 10) / (112 + 10)))
                    // What each tile's name takes, by the tile's place: the tiles of a row give their
                    // names the room the longest of them takes.
                    property var names: ({})
                    function noteName(index, need) {
                        if (names[index] === need) return
                        var next = Object.assign({}, names)
                        next[index] = need
                        names = next
                    }
                    function nameRoom(index) {
                        var room = 0
                        for (var i = index - index % cols; i < Math.min(index - index % cols + cols, tileRepeater.count); ++i)
                            if (names[i] !== undefined) room = Math.max(room, names[i])
                        return room
                    }
                    columns: cols
                    spacing: 10
                    Repeater {
                        id: tileRepeater
                        model: card.pack.tiles
                        delegate: Item {
                            id: tile
                            readonly property var t: modelData
                            readonly property real nameNeed: tileName.implicitHeight
                            onNameNeedChanged: tiles.noteName(index, nameNeed)
                            Component.onCompleted: tiles.noteName(index, nameNeed)
                            width: (tiles.parent.width - (tiles.cols - 1) * 10) / tiles.cols
                            height: Math.max(126, tileColumn.implicitHeight + 20)
                            Rectangle {
                                anchors.fill: parent
                                radius: 14
                                color: tile.t.worn ? card.faint(card.pack.bright, 0.12) : card.faint(card.look.primary, 0.04)
                                border.width: tile.t.worn ? 1.2 : 0
                                border.color: card.faint(card.pack.bright, 0.5)
                                Behavior on color { enabled: !card.reduce; ColorAnimation { duration: 200 } }
                            }
                            Column {
                                id: tileColumn
                                x: 10; y: 10; width: parent.width - 20; spacing: 6
                                Item {
                                    width: parent.width; height: 62
                                    Image {
                                        anchors.fill: parent
                                        source: tile.t.icon
                                        visible: tile.t.icon.length > 0
                                        fillMode: Image.PreserveAspectFit
                                        smooth: true; mipmap: true
                                        opacity: tile.t.wearable ? 1 : 0.55
                                        scale: tileMouse.containsMouse && !card.reduce ? 1.06 : 1
                                        Behavior on scale { enabled: !card.reduce; NumberAnimation { duration: 180 } }
                                    }
                                    Symbol { visible: tile.t.badge.length > 0; anchors.right: parent.right; anchors.top: parent.top; name: tile.t.badge; size: 12; tint: tile.t.gift ? card.pack.bright : card.look.secondary }
                                }
                                // Two lines for a long name, broken between words (or where a long word may
                                // take a hyphen), in the room the row's longest name takes, so the buttons of
                                // a row line up; a shorter name sits on its button.
                                Text { id: tileName; objectName: "name-" + tile.t.id; width: parent.width; height: Math.max(tile.nameNeed, tiles.nameRoom(index)); verticalAlignment: Text.AlignBottom; horizontalAlignment: Text.AlignHCenter; text: tile.t.name; textFormat: Text.PlainText; font.pixelSize: 11; font.weight: Font.DemiBold; color: card.look.primary; wrapMode: Text.WordWrap; maximumLineCount: 2; elide: Text.ElideRight }
                                Rectangle {
                                    visible: tile.t.button
                                    objectName: "tile-" + tile.t.id
                                    width: parent.width; height: 20; radius: 10
                                    color: tile.t.worn ? card.faint(card.pack.bright, 0.14) : card.pack.bright
                                    Text { anchors.centerIn: parent; text: tile.t.action; font.pixelSize: 11; font.weight: Font.DemiBold; color: tile.t.worn ? card.pack.bright : "white" }
                                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.press(tile.t.id) }
                                }
                                Text { visible: !tile.t.button && tile.t.action.length > 0; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: tile.t.action; font.pixelSize: 11; color: card.look.secondary }
                            }
                            MouseArea { id: tileMouse; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
                            Tip { text: tileName.truncated ? tile.t.name : ""; shown: tileMouse.containsMouse }
                        }
                    }
                }
            }
        }
    }
}
