import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window

// The menu panel: the pet card with its tiles, vitals, needs and games, the banners, the pet
// section, the page chips with the chosen page, and the footer. Everything it shows comes from
// `panel.look`; everything it does goes through `panel`.
Rectangle {
    id: root
    readonly property var look: panel.look
    readonly property bool dark: look.dark
    readonly property color primary: look.primary
    readonly property color secondary: look.secondary
    readonly property bool reduce: look.reduceMotion
    readonly property real inner: width - 32
    function faint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    width: 408
    height: Math.min(content.implicitHeight + 32, Math.max(240, Screen.desktopAvailableHeight - 8))
    color: look.window
    border.width: 1
    border.color: faint(primary, dark ? 0.16 : 0.12)
    radius: 0

    // The accent's soft glow from the top-left corner, breathing slowly while the pet is awake.
    Canvas {
        id: glow
        objectName: "glow"
        width: parent.width
        height: 240
        property color accent: look.mark
        property real strength: dark ? 0.26 : 0.14
        onAccentChanged: requestPaint()
        onStrengthChanged: requestPaint()
        onPaint: {
            var ctx = getContext("2d")
            ctx.reset()
            var g = ctx.createRadialGradient(width * 0.15, 0, 0, width * 0.15, 0, 240)
            g.addColorStop(0, Qt.rgba(accent.r, accent.g, accent.b, strength))
            g.addColorStop(1, Qt.rgba(accent.r, accent.g, accent.b, 0))
            ctx.fillStyle = g
            ctx.fillRect(0, 0, width, height)
        }
        // The breath moves from 0 to 1 and back; the opacity follows it in steps of one level of the
        // glow's strongest colour, so the window is drawn again only when a pixel would change.
        property real breath: look.lively && panel.onScreen ? glowClock.swing(6400) : 0
        readonly property real level: 1 / (255 * strength)
        opacity: look.lively ? 0.7 + Math.min(0.3, Math.round(0.3 * breath / level) * level) : 1
        Pace {
            id: glowClock
            rate: 8
            running: look.lively && panel.onScreen
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 32
        interactive: contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            x: 16
            y: 16
            width: root.inner
            spacing: 12

            // ---------------------------------------------------------------- pet card
            Row {
                id: petCard
                width: parent.width
                spacing: 10
                Item {
                    width: parent.width - tiles.width - 10
                    height: Math.max(56, nameColumn.implicitHeight)
                    Portrait { id: portrait; anchors.verticalCenter: parent.verticalCenter }
                    Column {
                        id: nameColumn
                        anchors.left: portrait.right
                        anchors.leftMargin: 12
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        Text {
                            id: petName
                            objectName: "petName"
                            width: parent.width
                            text: look.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 17
                            font.bold: true
                            color: primary
                        }
                        Row {
                            width: parent.width
                            spacing: 6
                            Item {
                                width: 7; height: statusText.font.pixelSize + 2
                                Rectangle {
                                    id: dot
                                    width: 7; height: 7; radius: 3.5
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: look.dot
                                }
                                Rectangle {
                                    id: ripple
                                    objectName: "ripple"
                                    anchors.centerIn: dot
                                    // The ring grows in place rather than being scaled: Qt Quick's
                                    // software renderer scales a round rectangle's picture unsmoothed.
                                    readonly property real grown: 1 + 1.6 * shown
                                    width: 7 * grown; height: width; radius: width / 2
                                    color: "transparent"
                                    border.width: 1.5 * grown
                                    border.color: dot.color
                                    visible: look.ripple && panel.onScreen
                                    // The ring spreads from 0 to 1; its size and opacity follow in
                                    // steps of half a device pixel of its rim.
                                    property real spread: ripple.visible ? rippleClock.rise(2800, 1600, 1200) : 0
                                    readonly property int steps: Math.max(1, Math.ceil(7 / 2 * 1.6 * Screen.devicePixelRatio / 0.5))
                                    readonly property real shown: Math.round(spread * steps) / steps
                                    opacity: 0.7 * (1 - shown)
                                    Pace {
                                        id: rippleClock
                                        rate: 8
                                        running: ripple.visible
                                    }
                                }
                            }
                            Text {
                                id: statusText
                                objectName: "status"
                                width: parent.width - 13
                                text: look.status
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: secondary
                                Behavior on text {
                                    enabled: !reduce
                                    SequentialAnimation {
                                        NumberAnimation { target: statusText; property: "opacity"; to: 0; duration: 90 }
                                        PropertyAction {}
                                        NumberAnimation { target: statusText; property: "opacity"; to: 1; duration: 160 }
                                    }
                                }
                            }
                        }
                    }
                }
                Row {
                    id: tiles
                    spacing: 6
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: look.tiles.length
                        delegate: Tile {
                readonly property var entry: look.tiles[index]
                            objectName: index === 0 ? "showTile" : "holdTile"
                            tile: entry
                            onClicked: index === 0 ? panel.toggleShown() : panel.toggleHeld()
                        }
                    }
                }
            }

            // ---------------------------------------------------------------- vitals, needs, games
            Item {
                width: parent.width
                height: vitals.implicitHeight + 20
                Glass { anchors.fill: parent; tint: faint(primary, 0.5); radius: 14 }
                // Inside the card, level with its first row, where the rows leave it room.
                InfoButton { objectName: "growInfo"; card: look.help.grow; z: 2; x: parent.width - width - 10; y: vitals.y + 1 }
                Vitals {
                    id: vitals
                    x: 12; y: 10
                    width: parent.width - 24 - 22
                }
            }

            Column {
                width: parent.width
                spacing: 8
                visible: panel.needs.length > 0
                InfoTitle { objectName: "needsTitle"; text: look.titles.needs; card: look.help.needs }
                NeedsGrid {
                    id: needsGrid
                    width: parent.width
                }
            }

            Column {
                width: parent.width
                spacing: 8
                InfoTitle { objectName: "gamesTitle"; text: look.titles.games; card: look.help.games }
                Row {
                    id: gamesRow
                    width: parent.width
                    spacing: 8
                    // The cards stand as tall as the tallest, a name on two lines included.
                    readonly property real tallest: {
                        var most = 70
                        for (var i = 0; i < children.length; ++i)
                            if (children[i].natural !== undefined) most = Math.max(most, children[i].natural)
                        return most
                    }
                    Repeater {
                        model: look.games.length
                        delegate: Card {
                readonly property var entry: look.games[index]
                            objectName: "game" + index
                            width: (gamesRow.width - 8 * (look.games.length - 1)) / look.games.length
                            readonly property real natural: gameColumn.implicitHeight + 16
                            height: gamesRow.tallest
                            tint: look.gameColor
                            enabled: look.gamesEnabled
                            tip: entry.hint
                            onClicked: panel.playGame(index)
                            Column {
                                id: gameColumn
                                anchors.centerIn: parent
                                width: parent.width - 8
                                spacing: 6
                                Rectangle {
                                    width: 28; height: 28; radius: 8
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    color: faint(look.gameColor, dark ? 0.24 : 0.14)
                                    border.width: 0.75
                                    border.color: dark ? Qt.rgba(1, 1, 1, 0.1) : faint(look.gameColor, 0.22)
                                    Symbol { anchors.centerIn: parent; name: entry.symbol; tint: look.gameColor; size: 15 }
                                }
                                Text {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: entry.name
                                    font.pixelSize: 13; font.weight: Font.DemiBold; color: primary
                                    // A long name takes a second line, between its words.
                                    wrapMode: Text.WordWrap
                                }
                            }
                        }
                    }
                }
            }

            // ---------------------------------------------------------------- banners
            Banner {
                visible: look.sceneBanner
                width: parent.width
                symbol: "exclamationmark.triangle.fill"
                symbolColor: look.orange
                fillColor: look.orange
                lines: [look.sceneText]
                button: look.sceneButton
                onAct: panel.startScene()
            }
            Text {
                visible: look.fellBack
                width: parent.width
                text: look.fellBackText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: secondary
            }
            Banner {
                visible: look.update.shown
                width: parent.width
                symbol: look.update.symbol
                symbolColor: look.accent
                fillColor: look.accent
                lines: look.update.version.length > 0 ? (look.update.move.length > 0 ? [look.update.version, look.update.move] : [look.update.version]) : [look.update.move]
                secondaryFrom: look.update.moveSecondary ? 1 : 99
                button: look.update.button ? look.update.buttonText : ""
                buttonEnabled: look.update.buttonEnabled
                onAct: panel.checkUpdates()
            }

            // ---------------------------------------------------------------- pet section
            Column {
                width: parent.width
                spacing: 6
                InfoTitle { objectName: "petTitle"; text: look.titles.pet; card: look.help.pet }
                Column {
                    width: parent.width
                    spacing: 12
                    SizeRuler { width: parent.width }
                    Item {
                        objectName: "characterRow"
                        visible: look.characters.length > 0 || look.links.wardrobe || look.links.collection
                        width: parent.width
                        height: Math.max(characterChips.height, characterLinks.height)
                    Flow {
                        id: characterChips
                        width: parent.width - characterLinks.width - 8
                        spacing: 6
                        Repeater {
                            model: look.characters
                            delegate: Rectangle {
                                width: chipText.implicitWidth + 24
                                height: chipText.implicitHeight + 10
                                radius: height / 2
                                color: modelData.selected ? look.accent : faint(primary, 0.07)
                                Text {
                                    id: chipText
                                    anchors.centerIn: parent
                                    text: modelData.name
                                    font.pixelSize: 13
                                    font.weight: modelData.selected ? Font.DemiBold : Font.Normal
                                    color: modelData.selected ? "white" : primary
                                }
                                MouseArea { anchors.fill: parent; onClicked: panel.choose(modelData.id) }
                            }
                        }
                    }
                    // The Wardrobe and Collection windows' links.
                    Row {
                        id: characterLinks
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Repeater {
                            model: [
                                { id: "wardrobe", shown: look.links.wardrobe, text: look.links.wardrobeText, symbol: "tshirt" },
                                { id: "collection", shown: look.links.collection, text: look.links.collectionText, symbol: "square.grid.2x2" } ]
                            delegate: Item {
                                objectName: "link-" + modelData.id
                                visible: modelData.shown
                                width: linkLabel.width
                                height: linkLabel.height
                                Row {
                                    id: linkLabel
                                    spacing: 4
                                    Symbol { name: modelData.symbol; tint: look.accent; size: 12; anchors.verticalCenter: parent.verticalCenter }
                                    Text { text: modelData.text; font.pixelSize: 12; font.weight: Font.DemiBold; color: look.accent }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: modelData.id === "wardrobe" ? panel.openWardrobe() : panel.openCollection()
                                }
                            }
                        }
                    }
                    }
                    SoundRow { width: parent.width }
                }
            }

            // ---------------------------------------------------------------- pages
            PageChips { width: parent.width }
            Loader {
                width: parent.width
                sourceComponent: look.page === "time" ? timePage : (look.page === "together" ? togetherPage : weatherPage)
            }
            Rectangle {
                x: -2
                width: parent.width + 4
                height: 1
                color: faint(primary, dark ? 0.14 : 0.1)
            }
            Footer { width: parent.width }
        }
    }

    // The footer's shortcuts work in every form of the footer.
    Shortcut { sequence: "Ctrl+,"; onActivated: panel.footer(0) }
    Shortcut { sequence: "Ctrl+Q"; onActivated: panel.footer(3) }

    Component {
        id: weatherPage
        WeatherCard {}
    }
    Component {
        id: timePage
        DayRow {}
    }
    Component {
        id: togetherPage
        TogetherRow {}
    }
}
