import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "qrc:/together/views/qml"

// The Together card's live deck: by the phase of Together mode, the friend row and what can be
// done together, the own request waiting, the friend's request, or the scenes, emotes and games;
// under it the mode's note line and the gifts and letters strip. The play controls and the games
// panel act through `togetherCard.bridge`.
Column {
    id: deck
    objectName: "togetherDeck"
    readonly property var d: togetherCard.look.deck
    readonly property var s: togetherCard.look.strip
    readonly property var bridge: togetherCard.bridge
    readonly property color p: panel.look.primary
    readonly property color secondary: panel.look.secondary
    readonly property color accent: panel.look.accent
    readonly property bool dark: panel.look.dark
    spacing: 10

    component Caption: Text {
        font.pixelSize: 11; font.weight: Font.DemiBold
        color: deck.secondary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    // A small button with a symbol before its word.
    component SymbolButton: Rectangle {
        id: symbolButton
        property string symbol
        property alias text: word.text
        property bool usable: true
        signal clicked()
        height: 24
        implicitWidth: glyph.width + 4 + word.implicitWidth + 16
        radius: 6
        opacity: usable ? 1 : 0.4
        color: Qt.rgba(deck.p.r, deck.p.g, deck.p.b, press.pressed && usable ? 0.16 : 0.08)
        border.width: 1
        border.color: Qt.rgba(deck.p.r, deck.p.g, deck.p.b, 0.1)
        Accessible.role: Accessible.Button
        Accessible.name: word.text
        Row {
            id: inner
            anchors.centerIn: parent
            spacing: 4
            Symbol { id: glyph; anchors.verticalCenter: parent.verticalCenter; name: symbolButton.symbol; tint: deck.p; size: 11 }
            Text {
                id: word
                width: Math.min(implicitWidth, Math.max(0, symbolButton.width - 16 - glyph.width - 4))
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 12; font.weight: Font.Medium
                color: deck.p
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
            }
        }
        MouseArea { id: press; anchors.fill: parent; cursorShape: symbolButton.usable ? Qt.PointingHandCursor : Qt.ArrowCursor; onClicked: if (symbolButton.usable) symbolButton.clicked() }
    }

    // ---------------------------------------------------------------- off: the friend and what you can do
    Column {
        objectName: "deckOff"
        visible: deck.d.phase === "off"
        width: parent.width
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(friendName.implicitHeight, play.height)
            Text {
                id: friendName
                objectName: "deckFriend"
                anchors.left: parent.left
                anchors.right: play.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: deck.d.friend
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13; font.weight: Font.DemiBold
                color: deck.p
            }
            AccentButton {
                id: play
                objectName: "deckPlay"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: "play.fill"
                text: deck.d.playText
                usable: deck.d.playEnabled
                onClicked: deck.bridge.askTogether()
            }
        }
        GridLayout {
            width: parent.width
            columns: 2
            columnSpacing: 8
            rowSpacing: 6
            Repeater {
                model: deck.d.badges
                delegate: Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 10
                    Layout.minimumWidth: 10
                    implicitHeight: badgeRow.implicitHeight + 12
                    radius: 9
                    color: Qt.rgba(modelData.tone.r, modelData.tone.g, modelData.tone.b, deck.dark ? 0.11 : 0.06)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.title
                    Row {
                        id: badgeRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 16
                        spacing: 6
                        Symbol { id: badgeSymbol; anchors.verticalCenter: parent.verticalCenter; name: modelData.symbol; tint: modelData.tone; size: 11; Accessible.ignored: true }
                        Text {
                            width: parent.width - badgeSymbol.width - 6
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.title
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 11; font.weight: Font.Medium
                            color: deck.secondary
                        }
                    }
                }
            }
        }
    }

    // ---------------------------------------------------------------- asking: the own request waits
    Rectangle {
        objectName: "deckAsking"
        visible: deck.d.phase === "asking"
        width: parent.width
        height: Math.max(waiting.implicitHeight, cancel.height) + 20
        radius: 12
        color: Qt.rgba(deck.p.r, deck.p.g, deck.p.b, 0.05)
        Symbol {
            id: spinner
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.triangle.2.circlepath"
            tint: deck.secondary
            size: 16
            Accessible.ignored: true
            RotationAnimator on rotation { from: 0; to: 360; duration: 1200; loops: Animation.Infinite; running: spinner.visible && !panel.look.reduceMotion }
        }
        Text {
            id: waiting
            objectName: "deckAskingText"
            anchors.left: spinner.right
            anchors.leftMargin: 10
            anchors.right: cancel.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: deck.d.caption
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            color: deck.p
        }
        SmallButton {
            id: cancel
            objectName: "deckCancel"
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: deck.d.cancelText
            onClicked: deck.bridge.endTogether()
        }
    }

    // ---------------------------------------------------------------- asked: the friend's request
    Rectangle {
        objectName: "deckAsked"
        visible: deck.d.phase === "asked"
        width: parent.width
        height: askedColumn.implicitHeight + 20
        radius: 12
        color: Qt.rgba(deck.accent.r, deck.accent.g, deck.accent.b, 0.14)
        border.width: 1
        border.color: Qt.rgba(deck.accent.r, deck.accent.g, deck.accent.b, 0.35)
        Column {
            id: askedColumn
            x: 10; y: 10
            width: parent.width - 20
            spacing: 8
            Text {
                objectName: "deckAskedText"
                width: parent.width
                text: deck.d.caption
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13; font.weight: Font.DemiBold
                color: deck.p
            }
            Row {
                spacing: 8
                SmallButton { objectName: "deckDecline"; anchors.verticalCenter: parent.verticalCenter; text: deck.d.declineText; onClicked: deck.bridge.answerTogether(false) }
                AccentButton { objectName: "deckAccept"; anchors.verticalCenter: parent.verticalCenter; text: deck.d.acceptText; onClicked: deck.bridge.answerTogether(true) }
            }
        }
    }

    // ---------------------------------------------------------------- on: playing together
    Column {
        objectName: "deckOn"
        visible: deck.d.phase === "on"
        width: parent.width
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(24, end.height)
            Caption { anchors.verticalCenter: parent.verticalCenter; text: deck.d.scenesTitle }
            SmallButton {
                id: end
                objectName: "deckEnd"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: deck.d.endText
                onClicked: deck.bridge.endTogether()
            }
        }
        Row {
            id: sceneRow
            width: parent.width
            spacing: 6
            Repeater {
                model: deck.d.scenes
                delegate: SymbolButton {
                    required property var modelData
                    required property int index
                    objectName: "deckScene" + index
                    width: (sceneRow.width - 6 * 3) / 4
                    symbol: modelData.symbol
                    text: modelData.title
                    usable: deck.d.scenesEnabled
                    onClicked: deck.bridge.playScene(modelData.id)
                }
            }
        }
        Item {
            width: parent.width
            height: 24
            Caption { anchors.verticalCenter: parent.verticalCenter; text: deck.d.emotesTitle }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Repeater {
                    model: deck.d.emotes
                    delegate: SymbolButton {
                        required property var modelData
                        required property int index
                        objectName: "deckEmote" + index
                        width: implicitWidth
                        symbol: modelData.symbol
                        text: modelData.title
                        onClicked: deck.bridge.sendEmote(modelData.id)
                    }
                }
            }
        }
        // The two-player games.
        Rectangle {
            objectName: "deckGames"
            width: parent.width
            height: games.implicitHeight + 18
            radius: 11
            color: Qt.rgba(deck.p.r, deck.p.g, deck.p.b, deck.dark ? 0.06 : 0.04)
            GamesPlay {
                id: games
                x: 9; y: 9
                width: parent.width - 18
                together: deck.bridge
                friend: deck.d.friend
                paused: deck.d.paused
            }
        }
    }

    // ---------------------------------------------------------------- the note line
    Text {
        objectName: "deckLine"
        visible: deck.d.line.length > 0
        width: parent.width
        text: deck.d.line
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: deck.secondary
    }

    Hairline {}

    // ---------------------------------------------------------------- gifts and letters
    Column {
        objectName: "giftsStrip"
        width: parent.width
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(giftTexts.implicitHeight, 24)
            ToneBox { id: giftMark; anchors.verticalCenter: parent.verticalCenter; symbol: "gift.fill"; tone: deck.s.tone; size: 22 }
            Column {
                id: giftTexts
                anchors.left: giftMark.right
                anchors.leftMargin: 8
                anchors.right: giftButtons.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Text {
                    width: parent.width
                    text: deck.s.title
                    elide: Text.ElideRight
                    font.pixelSize: 12; font.weight: Font.DemiBold
                    color: deck.p
                }
                Text {
                    objectName: "stripHint"
                    visible: deck.s.hint.length > 0
                    width: parent.width
                    text: deck.s.hint
                    wrapMode: Text.Wrap
                    font.pixelSize: 11; font.weight: Font.Medium
                    color: deck.s.tone
                }
            }
            Row {
                id: giftButtons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                SmallButton { objectName: "stripCompose"; text: deck.s.sendGiftText; onClicked: togetherCard.toggleComposer() }
                SmallButton { objectName: "stripKeepsakes"; text: deck.s.keepsakesText; onClicked: togetherCard.openKeepsakes() }
            }
        }
        Rectangle {
            id: composer
            objectName: "stripComposer"
            visible: deck.s.composing
            width: parent.width
            height: visible ? composerColumn.implicitHeight + 18 : 0
            radius: 11
            color: Qt.rgba(deck.p.r, deck.p.g, deck.p.b, deck.dark ? 0.06 : 0.04)
            opacity: visible ? 1 : 0
            Behavior on opacity { enabled: !panel.look.reduceMotion; NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            Column {
                id: composerColumn
                x: 9; y: 9
                width: parent.width - 18
                spacing: 6
                Segments {
                    objectName: "stripChoice"
                    name: "gift"
                    options: deck.s.choices
                    chosen: deck.s.chosen
                    Accessible.name: deck.s.whatLabel
                    onPicked: function(i) { togetherCard.choose(i) }
                }
                Row {
                    width: parent.width
                    spacing: 6
                    TextField {
                        id: note
                        objectName: "stripNote"
                        width: parent.width - send.width - 6
                        height: 26
                        placeholderText: deck.s.prompt
                        font.pixelSize: 12
                        color: deck.p
                        placeholderTextColor: panel.look.tertiary
                        leftPadding: 8
                        background: Rectangle { radius: 6; color: Qt.rgba(deck.p.r, deck.p.g, deck.p.b, 0.04); border.width: 1; border.color: note.activeFocus ? deck.accent : Qt.rgba(deck.p.r, deck.p.g, deck.p.b, 0.16) }
                        Accessible.name: deck.s.prompt
                        // The form keeps the note (cut to what it allows); the field shows what it keeps.
                        Component.onCompleted: text = deck.s.note
                        onTextChanged: if (text !== deck.s.note) togetherCard.type(text)
                        Connections {
                            target: togetherCard
                            function onLookChanged() { if (note.text !== deck.s.note) note.text = deck.s.note }
                        }
                    }
                    AccentButton {
                        id: send
                        objectName: "stripSend"
                        anchors.verticalCenter: parent.verticalCenter
                        text: deck.s.sendText
                        usable: deck.s.sendEnabled
                        onClicked: togetherCard.send()
                    }
                }
                Text {
                    objectName: "stripSentence"
                    visible: deck.s.sentence.length > 0
                    width: parent.width
                    text: deck.s.sentence
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: deck.secondary
                }
            }
        }
    }
}
