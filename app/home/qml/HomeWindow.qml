import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Pelorix.Weather

// The Home window: the masthead, the banners, one scrolling page of glass cards (the pet, the
// weather, needs, games, the pet's settings and its behaviour) and the footer. What it shows comes
// from `home.look` and, for the cards it shares with the menu panel, from `panel.look`; what it does
// goes through `home` and `panel`.
Rectangle {
    id: root
    readonly property var look: home.look
    readonly property var shared: panel.look
    readonly property bool dark: shared.dark
    readonly property color primary: shared.primary
    readonly property color secondary: shared.secondary
    readonly property bool reduce: shared.reduceMotion
    readonly property real inner: Math.max(860, width) - 40
    function faint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    // Where an item of the page lies on the page's scrolling part, looked up again whenever the page
    // scrolls or changes size, or (through `moved`) the item moves within its card.
    function placeOf(item, moved) {
        cards.contentX; cards.contentY; cards.width; column.width; column.height
        return item.mapToItem(cards, 0, 0)
    }

    // Off: every item is drawn anew in each frame (to compare with the picture).
    property bool flattened: true

    width: 980
    height: 860
    // The background is the still picture's own.
    color: "transparent"

    // Everything on the window that stands still, drawn once into one picture and shown from it: a
    // frame of the slow motions above it then fills the window once, from that picture, instead of
    // drawing the background, the glow and every card, text and shadow again. The picture is drawn
    // again only when something on it changes (a hover, a new value, a scroll).
    Item {
        id: backdrop
        objectName: "backdrop"
        anchors.fill: parent
        // Qt Quick's software renderer draws a picture inside a picture from what the inner one
        // showed in its last frame: there, every item is drawn anew.
        layer.enabled: root.flattened && GraphicsInfo.api !== GraphicsInfo.Software
        Rectangle { anchors.fill: parent; color: look.background }

        // The accent's glow from the top-left corner.
        Canvas {
            width: parent.width
            height: 320
            property color accent: shared.mark
            property real strength: dark ? 0.24 : 0.13
            onAccentChanged: requestPaint()
            onStrengthChanged: requestPaint()
            onPaint: {
                var ctx = getContext("2d")
                ctx.reset()
                var g = ctx.createRadialGradient(width * 0.12, 0, 0, width * 0.12, 0, 320)
                g.addColorStop(0, Qt.rgba(accent.r, accent.g, accent.b, strength))
                g.addColorStop(1, Qt.rgba(accent.r, accent.g, accent.b, 0))
                ctx.fillStyle = g
                ctx.fillRect(0, 0, width, height)
            }
        }

        Column {
            id: page
            width: Math.max(860, root.width)
            height: Math.max(600, root.height)

            // ---------------------------------------------------------------- masthead
            Item {
                id: mastheadBox
                width: parent.width
                height: masthead.height + 24
                Item {
                    id: masthead
                    objectName: "masthead"
                    x: 20; y: 14
                    width: parent.width - 40
                    height: 46
                    Glass { anchors.fill: parent; tint: shared.accent; radius: 15 }
                    Row {
                        id: title
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 9
                        Rectangle {
                            width: 30; height: 30; radius: 8
                            anchors.verticalCenter: parent.verticalCenter
                            gradient: Gradient {
                                GradientStop { position: 0; color: Qt.tint(shared.mark, Qt.rgba(1, 1, 1, 0.18)) }
                                GradientStop { position: 1; color: Qt.tint(shared.mark, Qt.rgba(0, 0, 0, 0.12)) }
                            }
                            Symbol { anchors.centerIn: parent; name: "FoxMark"; tint: "white"; size: 19 }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Pelorix"
                            font.pixelSize: 16; font.bold: true
                            color: primary
                        }
                        Rectangle {
                            objectName: "version"
                            anchors.verticalCenter: parent.verticalCenter
                            width: versionText.implicitWidth + 14
                            height: versionText.implicitHeight + 4
                            radius: height / 2
                            color: faint(primary, 0.06)
                            Accessible.name: look.versionSpoken
                            Text { id: versionText; anchors.centerIn: parent; text: look.version; textFormat: Text.PlainText; font.pixelSize: 11; font.weight: Font.DemiBold; color: secondary }
                        }
                    }
                    Row {
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        // The Wardrobe and Collection windows' links.
                        Row {
                            spacing: 14
                            anchors.verticalCenter: parent.verticalCenter
                            Repeater {
                                model: [
                                    { id: "wardrobe", shown: look.links.wardrobe, text: look.links.wardrobeText, symbol: "tshirt.fill" },
                                    { id: "collection", shown: look.links.collection, text: look.links.collectionText, symbol: "square.grid.2x2.fill" } ]
                                delegate: Item {
                                    objectName: "masthead-" + modelData.id
                                    visible: modelData.shown
                                    width: linkLabel.width
                                    height: linkLabel.height
                                    Accessible.role: Accessible.Link
                                    Accessible.name: modelData.text
                                    Row {
                                        id: linkLabel
                                        spacing: 5
                                        Symbol { name: modelData.symbol; tint: shared.accent; size: 13; anchors.verticalCenter: parent.verticalCenter }
                                        Text { text: modelData.text; font.pixelSize: 13; font.weight: Font.DemiBold; color: shared.accent }
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: modelData.id === "wardrobe" ? home.openWardrobe() : home.openCollection()
                                    }
                                }
                            }
                        }
                        Rectangle { width: 1; height: 20; color: faint(primary, 0.1); anchors.verticalCenter: parent.verticalCenter }
                        Row {
                            spacing: 6
                            anchors.verticalCenter: parent.verticalCenter
                            Repeater {
                                model: shared.tiles.length
                                delegate: ControlButton {
                                    objectName: index === 0 ? "showButton" : "holdButton"
                                    tile: shared.tiles[index]
                                    onClicked: index === 0 ? home.toggleShown() : home.toggleHeld()
                                }
                            }
                        }
                    }
                }
            }

            // ---------------------------------------------------------------- banners
            Column {
                id: banners
                x: 20
                width: parent.width - 40
                spacing: 8
                visible: shared.sceneBanner || shared.fellBack || shared.update.shown
                bottomPadding: 10
                Banner {
                    objectName: "sceneBanner"
                    visible: shared.sceneBanner
                    width: parent.width
                    symbol: "exclamationmark.triangle.fill"
                    symbolColor: shared.orange
                    fillColor: shared.orange
                    lines: [shared.sceneText]
                    button: shared.sceneButton
                    onAct: panel.startScene()
                }
                Text {
                    objectName: "fellBack"
                    visible: shared.fellBack
                    width: parent.width
                    text: shared.fellBackText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: secondary
                }
                Banner {
                    visible: shared.update.shown
                    width: parent.width
                    symbol: shared.update.symbol
                    symbolColor: shared.accent
                    fillColor: shared.accent
                    lines: shared.update.version.length > 0 ? (shared.update.move.length > 0 ? [shared.update.version, shared.update.move] : [shared.update.version]) : [shared.update.move]
                    secondaryFrom: shared.update.moveSecondary ? 1 : 99
                    button: shared.update.button ? shared.update.buttonText : ""
                    buttonEnabled: shared.update.buttonEnabled
                    onAct: panel.checkUpdates()
                }
            }

            // ---------------------------------------------------------------- cards
            Flickable {
                id: cards
                objectName: "cards"
                width: parent.width
                height: parent.height - mastheadBox.height - (banners.visible ? banners.height : 0) - footerBox.height - 1
                contentHeight: column.height + 18
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: cards.contentHeight > cards.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

                Column {
                    id: column
                    x: 20; y: 2
                    width: root.inner
                    spacing: 12

                    // The hero card and the weather, as tall as the taller of them.
                    Row {
                        id: firstRow
                        width: parent.width
                        spacing: 14
                        readonly property real atmosphereWidth: Math.max(332, Math.min(382, (width - 14) / 2))
                        readonly property real tall: Math.max(heroCard.implicitHeight, atmosphereCard.implicitHeight)
                        height: tall

                        // -------------------------------------------------------- companion hero card
                        HomeCard {
                            id: heroCard
                            objectName: "heroCard"
                            width: parent.width - 14 - firstRow.atmosphereWidth
                            height: firstRow.tall
                            tint: look.hero.glass
                            Column {
                                width: parent.width
                                spacing: 12
                                Row {
                                    width: parent.width
                                    spacing: 14
                                    // The stage's place in the card; the stage itself, with the pet's
                                    // breath and sleep letters, is drawn over the still picture.
                                    Item {
                                        id: heroSlot
                                        objectName: "heroSlot"
                                        width: 112; height: 112
                                        anchors.verticalCenter: parent.verticalCenter
                                        // The stage: the pet's picture on a soft wash of the accent.
                                        Rectangle {
                                            id: stage
                                            objectName: "heroStage"
                                            parent: moving
                                            readonly property point at: root.placeOf(heroSlot, heroSlot.x + heroSlot.y)
                                            x: at.x; y: at.y
                                            width: 112; height: 112; radius: 16
                                            gradient: Gradient {
                                                GradientStop { position: 0; color: faint(shared.mark, dark ? 0.34 : 0.22) }
                                                GradientStop { position: 1; color: faint(shared.mark, dark ? 0.08 : 0.05) }
                                            }
                                            border.width: 1
                                            border.color: faint(shared.mark, dark ? 0.28 : 0.18)
                                            Accessible.ignored: true
                                            // The pet as the stage draws it; the drawn portrait where it cannot be.
                                            Image {
                                                id: still
                                                objectName: "heroStill"
                                                anchors.fill: parent
                                                anchors.margins: 6
                                                source: look.hero.still
                                                sourceSize: Qt.size(224, 224)
                                                fillMode: Image.PreserveAspectFit
                                                asynchronous: true
                                                smooth: true
                                                visible: status === Image.Ready && implicitWidth > 1
                                                opacity: look.hero.picture.opacity
                                                // The breath, in steps of half a device pixel at the rim:
                                                // a picture 100 pixels wide changes three times a breath.
                                                readonly property bool breathes: look.hero.picture.breathes && still.visible
                                                property real breath: breathes ? heroPace.swing(4200) : 0
                                                readonly property int steps: Math.max(1, Math.ceil(0.03 * width / 2 * Screen.devicePixelRatio / 0.5))
                                                scale: 1 + 0.03 * Math.round(breath * steps) / steps
                                            }
                                            Portrait {
                                                id: heroPortrait
                                                anchors.centerIn: parent
                                                size: still.visible ? 104 : 72
                                                drawsFace: !still.visible
                                                p: look.hero.picture
                                                pace: heroPace
                                            }
                                            // One clock for the picture's breath and the portrait's letters,
                                            // still while the window is covered, minimised or closed.
                                            Pace {
                                                id: heroPace
                                                objectName: "heroPace"
                                                rate: 8
                                                running: panel.onScreen && (still.breathes || heroPortrait.moving)
                                            }
                                        }
                                    }
                                    Column {
                                        width: parent.width - 112 - 14
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 7
                                        Row {
                                            width: parent.width
                                            spacing: 8
                                            Text {
                                                id: heroName
                                                objectName: "heroName"
                                                width: Math.min(implicitWidth, parent.width - (dayBadge.visible ? dayBadge.width + 8 : 0))
                                                text: look.hero.name
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                                font.pixelSize: 20; font.bold: true
                                                color: primary
                                            }
                                            Rectangle {
                                                id: dayBadge
                                                objectName: "dayBadge"
                                                visible: look.hero.day.length > 0
                                                anchors.verticalCenter: heroName.verticalCenter
                                                width: dayText.implicitWidth + 16
                                                height: dayText.implicitHeight + 6
                                                radius: height / 2
                                                color: faint(shared.accent, 0.13)
                                                Text { id: dayText; anchors.centerIn: parent; text: look.hero.day; font.pixelSize: 11; font.weight: Font.DemiBold; color: shared.accent }
                                            }
                                        }
                                        Row {
                                            width: parent.width
                                            spacing: 6
                                            Rectangle { width: 7; height: 7; radius: 3.5; color: shared.dot; anchors.verticalCenter: parent.verticalCenter }
                                            Text {
                                                objectName: "heroStatus"
                                                width: parent.width - 13
                                                text: look.hero.status
                                                elide: Text.ElideRight
                                                font.pixelSize: 13; font.weight: Font.Medium
                                                color: secondary
                                            }
                                        }
                                        Rectangle {
                                            objectName: "diary"
                                            visible: look.hero.diary.length > 0
                                            width: parent.width
                                            height: diaryText.implicitHeight + 14
                                            radius: 11
                                            color: faint(shared.mark, dark ? 0.12 : 0.08)
                                            border.width: 0.75
                                            border.color: faint(shared.mark, dark ? 0.2 : 0.14)
                                            Text {
                                                x: 10; y: 9
                                                text: "\u201C"
                                                font.pixelSize: 14; font.bold: true
                                                color: faint(shared.accent, 0.75)
                                            }
                                            Text {
                                                id: diaryText
                                                x: 24; y: 7
                                                width: parent.width - 34
                                                text: look.hero.diary
                                                textFormat: Text.PlainText
                                                wrapMode: Text.Wrap
                                                maximumLineCount: 3
                                                elide: Text.ElideRight
                                                font.pixelSize: 13
                                                color: secondary
                                            }
                                        }
                                        Text {
                                            objectName: "diaryPlaceholder"
                                            visible: look.hero.diary.length === 0
                                            topPadding: 2
                                            text: look.hero.placeholder
                                            font.pixelSize: 12
                                            color: secondary
                                        }
                                    }
                                }
                                Hairline {}
                                Item {
                                    width: parent.width
                                    height: heroVitals.implicitHeight
                                    Vitals { id: heroVitals; width: parent.width - 24 }
                                    InfoButton { objectName: "growInfo"; card: shared.help.grow; anchors.right: parent.right; y: 1 }
                                }
                            }
                        }

                        // -------------------------------------------------------- atmosphere card
                        Item {
                            id: atmosphereCard
                            objectName: "atmosphereCard"
                            readonly property var a: look.atmosphere
                            width: firstRow.atmosphereWidth
                            height: firstRow.tall
                            implicitHeight: sky.height + texts.implicitHeight + 22
                            Glass { anchors.fill: parent; tint: atmosphereCard.a.glass; radius: 18 }
                            // The sky's place in the card; the sky of the weather and hour, as on the
                            // panel's card, with the readout over it, is drawn over the still picture.
                            Item {
                                id: sky
                                objectName: "skySlot"
                                width: parent.width
                                height: 94
                                Item {
                                    objectName: "sky"
                                    parent: moving
                                    readonly property point at: root.placeOf(sky, atmosphereCard.x + sky.y)
                                    x: at.x; y: at.y
                                    width: sky.width
                                    height: sky.height
                                    WeatherScene {
                                        anchors.fill: parent
                                        topRadius: 18
                                        kind: shared.weather.kind || ""
                                        level: shared.weather.level || 0
                                        dark: root.dark
                                        reduceMotion: root.reduce
                                        resting: !panel.onScreen
                                    }
                                    WeatherReadout { anchors.fill: parent; r: shared.weather.readout || ({}) }
                                }
                            }
                            Column {
                                id: texts
                                x: 14
                                y: sky.height + 10
                                width: parent.width - 28
                                spacing: 10
                                Column {
                                    width: parent.width
                                    spacing: 4
                                    Item {
                                        width: parent.width
                                        height: Math.max(22, effectButton.height)
                                        Symbol { id: weatherIcon; anchors.verticalCenter: parent.verticalCenter; name: atmosphereCard.a.symbol; tint: secondary; size: 16 }
                                        Text {
                                            anchors.left: weatherIcon.right
                                            anchors.leftMargin: 7
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: atmosphereCard.a.title
                                            font.pixelSize: 13; font.weight: Font.DemiBold
                                            color: primary
                                        }
                                        SmallButton {
                                            id: effectButton
                                            objectName: "effectButton"
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: atmosphereCard.a.effect
                                            onClicked: home.toggleEffects()
                                        }
                                    }
                                    Text {
                                        objectName: "story"
                                        width: parent.width
                                        text: atmosphereCard.a.story
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font.pixelSize: 12
                                        color: secondary
                                    }
                                }
                                Hairline {}
                                Item {
                                    width: parent.width
                                    height: Math.max(hoursText.implicitHeight, hoursButton.height)
                                    Symbol { id: moon; anchors.verticalCenter: parent.verticalCenter; name: "moon.stars.fill"; tint: atmosphereCard.a.moon; size: 14 }
                                    Text {
                                        id: hoursText
                                        objectName: "hours"
                                        anchors.left: moon.right
                                        anchors.leftMargin: 8
                                        anchors.right: hoursButton.left
                                        anchors.rightMargin: 6
                                        anchors.verticalCenter: parent.verticalCenter
                                        // Too long for one line, each half takes a line of its own.
                                        text: hoursLine.advanceWidth <= width ? atmosphereCard.a.hours : atmosphereCard.a.hoursApart
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        font.pixelSize: 11; font.weight: Font.Medium
                                        color: secondary
                                        TextMetrics { id: hoursLine; font: hoursText.font; text: atmosphereCard.a.hours }
                                    }
                                    SmallButton {
                                        id: hoursButton
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: atmosphereCard.a.setHours
                                        usable: atmosphereCard.a.setHoursEnabled
                                        onClicked: panel.setHours()
                                    }
                                }
                            }
                        }
                    }

                    // The actions on the left, the pet's settings on the right.
                    Row {
                        width: parent.width
                        spacing: 14
                        readonly property real half: (width - 14) / 2
                        Column {
                            width: parent.half
                            spacing: 12

                            // ---------------------------------------------------- needs card
                            HomeCard {
                                objectName: "needsCard"
                                width: parent.width
                                height: implicitHeight
                                tint: look.needs.glass
                                Column {
                                    width: parent.width
                                    spacing: 10
                                    Item {
                                        width: parent.width
                                        height: 18
                                        InfoTitle { text: look.needs.title; card: shared.help.needs; anchors.verticalCenter: parent.verticalCenter }
                                        Text {
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: look.needs.hint
                                            font.pixelSize: 11; font.weight: Font.Medium
                                            color: shared.tertiary
                                        }
                                    }
                                    NeedsGrid { visible: panel.needs.length > 0; width: parent.width }
                                }
                            }

                            // ---------------------------------------------------- games card
                            HomeCard {
                                objectName: "gamesCard"
                                width: parent.width
                                height: implicitHeight
                                tint: look.games.glass
                                Column {
                                    width: parent.width
                                    spacing: 10
                                    Item {
                                        width: parent.width
                                        height: 20
                                        InfoTitle { text: look.games.title; card: shared.help.games; anchors.verticalCenter: parent.verticalCenter }
                                        Rectangle {
                                            objectName: "wakePill"
                                            visible: look.games.pill.length > 0
                                            anchors.right: parent.right
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: pillText.implicitWidth + 16
                                            height: pillText.implicitHeight + 4
                                            radius: height / 2
                                            color: faint(primary, 0.06)
                                            Text { id: pillText; anchors.centerIn: parent; text: look.games.pill; font.pixelSize: 11; font.weight: Font.Medium; color: secondary }
                                        }
                                    }
                                    Row {
                                        id: tiles
                                        width: parent.width
                                        spacing: 8
                                        // The tiles stand as tall as the tallest, whatever their texts' lines.
                                        readonly property real tallest: {
                                            var most = 0
                                            for (var i = 0; i < children.length; ++i)
                                                if (children[i].natural !== undefined) most = Math.max(most, children[i].natural)
                                            return most
                                        }
                                        Repeater {
                                            model: shared.games.length
                                            delegate: Card {
                                                readonly property var entry: shared.games[index]
                                                objectName: "homeGame" + index
                                                width: (tiles.width - 8 * (shared.games.length - 1)) / shared.games.length
                                                readonly property real natural: tileColumn.implicitHeight + 18
                                                height: tiles.tallest
                                                tint: shared.gameColor
                                                enabled: look.games.enabled
                                                opacity: enabled ? 1 : look.games.opacity
                                                tip: entry.hint
                                                onClicked: panel.playGame(index)
                                                Accessible.role: Accessible.Button
                                                Accessible.name: entry.name
                                                Accessible.description: entry.hint
                                                Column {
                                                    id: tileColumn
                                                    x: 10; y: 9
                                                    width: parent.width - 20
                                                    spacing: 6
                                                    Row {
                                                        width: parent.width
                                                        spacing: 7
                                                        Rectangle {
                                                            width: 24; height: 24; radius: 7
                                                            color: faint(shared.gameColor, dark ? 0.24 : 0.14)
                                                            border.width: 0.75
                                                            border.color: dark ? Qt.rgba(1, 1, 1, 0.1) : faint(shared.gameColor, 0.22)
                                                            Symbol { anchors.centerIn: parent; name: entry.symbol; tint: shared.gameColor; size: 13 }
                                                        }
                                                        // A long name takes a second line, between its words.
                                                        Text {
                                                            width: parent.width - 31
                                                            anchors.verticalCenter: parent.verticalCenter
                                                            text: entry.name
                                                            font.pixelSize: 12; font.weight: Font.DemiBold
                                                            color: primary
                                                            wrapMode: Text.WordWrap
                                                        }
                                                    }
                                                    Text {
                                                        width: parent.width
                                                        text: entry.hint
                                                        wrapMode: Text.Wrap
                                                        font.pixelSize: 11; font.weight: Font.Medium
                                                        color: secondary
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }

                            // ---------------------------------------------------- Together card
                            TogetherCard {
                                width: parent.width
                                height: implicitHeight
                            }
                        }

                        Column {
                            width: parent.half
                            spacing: 12

                            // ---------------------------------------------------- pet card
                            HomeCard {
                                id: petCard
                                objectName: "petCard"
                                readonly property var p: look.pet
                                width: parent.width
                                height: implicitHeight
                                tint: p.glass
                                Column {
                                    width: parent.width
                                    spacing: 6
                                    InfoTitle { text: petCard.p.title; card: shared.help.pet; bottomPadding: 2 }
                                    Column {
                                        width: parent.width
                                        ControlRow {
                                            symbol: "pencil"; tone: petCard.p.icons.name
                                            Labelled {
                                                id: nameRow
                                                label: petCard.p.nameLabel
                                                TextMetrics { id: promptWidth; font: nameField.font; text: nameField.placeholderText }
                                                TextMetrics { id: nameLabelWidth; font.pixelSize: 13; text: nameRow.label }
                                                TextField {
                                                    id: nameField
                                                    objectName: "nameField"
                                                    // Wide enough for its prompt in a longer language, within the row beside its label.
                                                    width: Math.min(Math.max(175, Math.ceil(promptWidth.advanceWidth) + leftPadding + rightPadding + 4),
                                                                    nameRow.width - Math.ceil(nameLabelWidth.advanceWidth) - 16)
                                                    height: 26
                                                    placeholderText: petCard.p.prompt
                                                    font.pixelSize: 13
                                                    color: primary
                                                    placeholderTextColor: shared.tertiary
                                                    leftPadding: 8
                                                    background: Rectangle { radius: 6; color: faint(primary, 0.04); border.width: 1; border.color: nameField.activeFocus ? shared.accent : faint(primary, 0.16) }
                                                    property string owner: petCard.p.owner
                                                    // What the field was filled with, and for which character: the draft
                                                    // belongs to the character it was typed for, and an edit that ends
                                                    // with the name as it was filled writes nothing.
                                                    property string loaded: ""
                                                    property string draftOwner: ""
                                                    function reload() { loaded = petCard.p.name; text = loaded; draftOwner = owner }
                                                    Component.onCompleted: reload()
                                                    onOwnerChanged: reload()
                                                    onEditingFinished: { home.rename(text, draftOwner, loaded); reload() }
                                                    Component.onDestruction: home.rename(text, draftOwner, loaded)
                                                    // Untouched, the field follows a name given elsewhere (the Welcome,
                                                    // Settings, the Collection).
                                                    Connections {
                                                        target: petCard
                                                        function onPChanged() { if (nameField.text === nameField.loaded) nameField.reload() }
                                                    }
                                                    Accessible.name: petCard.p.nameLabel
                                                }
                                            }
                                        }
                                        Hairline { inset: 32 }
                                        ControlRow {
                                            symbol: "paintpalette.fill"; tone: petCard.p.icons.color
                                            Labelled {
                                                label: petCard.p.colorLabel
                                                Row {
                                                    spacing: 6
                                                    Repeater {
                                                        model: petCard.p.swatches
                                                        delegate: Item {
                                                            objectName: "swatch" + index
                                                            width: 21; height: 21
                                                            Accessible.role: Accessible.RadioButton
                                                            Accessible.name: modelData.name
                                                            Accessible.checked: modelData.selected
                                                            Rectangle {
                                                                anchors.fill: parent
                                                                radius: width / 2
                                                                color: "transparent"
                                                                border.width: 1.5
                                                                border.color: faint(primary, modelData.selected ? 0.72 : 0)
                                                            }
                                                            Rectangle {
                                                                anchors.centerIn: parent
                                                                width: 17; height: 17; radius: 8.5
                                                                gradient: Gradient {
                                                                    GradientStop { position: 0; color: Qt.tint(modelData.color, Qt.rgba(1, 1, 1, 0.2)) }
                                                                    GradientStop { position: 1; color: modelData.color }
                                                                }
                                                                border.width: 0.5
                                                                border.color: Qt.rgba(1, 1, 1, 0.5)
                                                            }
                                                            MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: home.setAccent(index) }
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                        Hairline { inset: 32; visible: petCard.p.characterRow }
                                        ControlRow {
                                            objectName: "characterRow"
                                            visible: petCard.p.characterRow
                                            height: visible ? implicitHeight : 0
                                            symbol: "theatermasks.fill"; tone: petCard.p.icons.color
                                            Flow {
                                                width: parent.width
                                                spacing: 6
                                                Repeater {
                                                    model: shared.characters
                                                    delegate: Rectangle {
                                                        objectName: "character-" + modelData.id
                                                        width: petChipText.implicitWidth + 24
                                                        height: petChipText.implicitHeight + 10
                                                        radius: height / 2
                                                        color: modelData.selected ? shared.accent : faint(primary, 0.07)
                                                        Accessible.role: Accessible.RadioButton
                                                        Accessible.name: modelData.name
                                                        Accessible.checked: modelData.selected
                                                        Text {
                                                            id: petChipText
                                                            anchors.centerIn: parent
                                                            text: modelData.name
                                                            font.pixelSize: 13
                                                            font.weight: modelData.selected ? Font.DemiBold : Font.Normal
                                                            color: modelData.selected ? "white" : primary
                                                        }
                                                        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.choose(modelData.id) }
                                                    }
                                                }
                                            }
                                        }
                                        Hairline { inset: 32; visible: petCard.p.stages.length > 0 }
                                        ControlRow {
                                            objectName: "stageRow"
                                            visible: petCard.p.stages.length > 0
                                            height: visible ? implicitHeight : 0
                                            symbol: "chart.line.uptrend.xyaxis"; tone: petCard.p.icons.stage
                                            Labelled {
                                                label: petCard.p.stageLabel
                                                Picker {
                                                    options: petCard.p.stages.map(function(s) { return s.name })
                                                    chosen: { for (var i = 0; i < petCard.p.stages.length; ++i) if (petCard.p.stages[i].selected) return i; return -1 }
                                                    onPicked: function(i) { home.setStage(petCard.p.stages[i].id) }
                                                }
                                            }
                                        }
                                        Hairline { inset: 32 }
                                        ControlRow {
                                            symbol: "arrow.up.left.and.arrow.down.right"; tone: petCard.p.icons.size
                                            SizeRuler { width: parent.width }
                                        }
                                        Hairline { inset: 32 }
                                        ControlRow {
                                            symbol: "hare.fill"; tone: petCard.p.icons.pace
                                            Labelled {
                                                label: petCard.p.paceLabel
                                                Segments {
                                                    objectName: "paceSegments"
                                                    name: "pace"
                                                    options: petCard.p.paces
                                                    chosen: petCard.p.pace
                                                    onPicked: function(i) { home.setPace(i) }
                                                }
                                            }
                                        }
                                        Hairline { inset: 32 }
                                        ControlRow {
                                            symbol: "speaker.wave.2.fill"; tone: petCard.p.icons.sound
                                            SoundRow { width: parent.width }
                                        }
                                    }
                                }
                            }

                            // ---------------------------------------------------- behaviour card
                            HomeCard {
                                id: behaviourCard
                                objectName: "behaviourCard"
                                readonly property var b: look.behaviour
                                width: parent.width
                                height: implicitHeight
                                tint: b.glass
                                Column {
                                    width: parent.width
                                    spacing: 6
                                    Item {
                                        width: parent.width
                                        height: Math.max(allButton.height, 18) + 2
                                        RowTitle { text: behaviourCard.b.title; anchors.verticalCenter: parent.verticalCenter }
                                        SmallButton {
                                            id: allButton
                                            anchors.right: parent.right
                                            text: behaviourCard.b.all
                                            usable: behaviourCard.b.allEnabled
                                            onClicked: panel.footer(0)
                                        }
                                    }
                                    Column {
                                        width: parent.width
                                        Repeater {
                                            model: behaviourCard.b.rows.length
                                            delegate: Column {
                                                readonly property var r: behaviourCard.b.rows[index]
                                                width: parent.width
                                                Item { width: 1; height: r.hairlinePad; visible: index > 0 }
                                                Hairline { inset: r.hairline; visible: index > 0 }
                                                Item { width: 1; height: r.hairlinePad; visible: index > 0 }
                                                ControlRow {
                                                    objectName: "behaviour" + index
                                                    symbol: r.symbol
                                                    tone: r.color
                                                    RowSwitch {
                                                        visible: r.control === "toggle"
                                                        key: "behaviour" + index
                                                        label: r.text
                                                        checked: r.on
                                                        onToggled: function(on) { home.setBehaviour(r.row, on ? 1 : 0) }
                                                    }
                                                    Labelled {
                                                        visible: r.control === "picker"
                                                        label: r.text
                                                        Picker {
                                                            options: r.options
                                                            chosen: r.chosen
                                                            onPicked: function(i) { home.setBehaviour(r.row, i) }
                                                        }
                                                    }
                                                    Labelled {
                                                        visible: r.control === "segments"
                                                        label: r.text
                                                        Segments {
                                                            name: "behaviour" + index
                                                            options: r.options
                                                            chosen: r.chosen
                                                            onPicked: function(i) { home.setBehaviour(r.row, i) }
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle { width: parent.width; height: 1; color: faint(primary, dark ? 0.14 : 0.1) }

            // ---------------------------------------------------------------- footer
            Item {
                id: footerBox
                width: parent.width
                height: 46
                Row {
                    x: 20
                    width: parent.width - 40
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    readonly property var b: shared.footer[0]
                    readonly property real gap: Math.max(0, (width - settingsButton.width - updateButton.width - helpButton.width - feedbackButton.width - quitButton.width - 8 * 4) / 2)
                    FooterButton { id: settingsButton; objectName: "homeSettings"; b: parent.b[0]; onAct: panel.footer(0) }
                    Item {
                        id: updateButton
                        objectName: "updateButton"
                        readonly property var u: look.update
                        width: updateLabel.implicitWidth + 22
                        height: updateLabel.implicitHeight + 10
                        anchors.verticalCenter: parent.verticalCenter
                        opacity: u.enabled ? 1 : 0.55
                        Accessible.role: Accessible.Button
                        Accessible.name: u.text
                        Rectangle {
                            anchors.fill: parent
                            radius: 8
                            color: faint(shared.accent, 0.13)
                            border.width: 1
                            border.color: faint(shared.accent, 0.3)
                        }
                        Row {
                            id: updateLabel
                            anchors.centerIn: parent
                            spacing: 6
                            Symbol { anchors.verticalCenter: parent.verticalCenter; name: updateButton.u.symbol; tint: shared.accent; size: 13 }
                            Text { anchors.verticalCenter: parent.verticalCenter; text: updateButton.u.text; font.pixelSize: 13; font.weight: Font.DemiBold; color: shared.accent }
                        }
                        MouseArea {
                            id: updateMouse
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: updateButton.u.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                            onClicked: if (updateButton.u.enabled) home.checkUpdates()
                        }
                        // Greyed, it says why.
                        Tip { text: updateButton.u.reason; shown: updateMouse.containsMouse }
                        Accessible.description: u.reason
                    }
                    Item { width: parent.gap; height: 1 }
                    FooterButton { id: helpButton; b: parent.b[1]; onAct: panel.footer(1) }
                    FooterButton { id: feedbackButton; b: parent.b[2]; onAct: panel.footer(2) }
                    Item { width: parent.gap; height: 1 }
                    FooterButton { id: quitButton; objectName: "homeQuit"; b: parent.b[3]; onAct: panel.footer(3) }
                }
            }
        }
    }

    // The window's endless slow motions (the hero's picture with its breath and sleep letters, the
    // sky with its readout), drawn over the still picture where their places in the page are, and
    // cut to the page's scrolling part as the page itself is.
    Item {
        id: moving
        objectName: "moving"
        x: cards.x
        y: cards.y
        width: cards.width
        height: cards.height
        clip: true
    }

    Shortcut { sequence: "Ctrl+,"; onActivated: panel.footer(0) }
    Shortcut { sequence: "Ctrl+Q"; onActivated: panel.footer(3) }
}
