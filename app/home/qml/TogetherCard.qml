import QtQuick
import QtQuick.Layouts

// The Home window's Together card: where the friend stands and the Multiplayer switch in the
// header; below it the live deck while playing together is within reach, otherwise what playing
// together offers and the one button that leads to the next step. What it shows comes from
// `togetherCard.look`; what it does goes through `togetherCard`.
HomeCard {
    id: card
    objectName: "togetherCard"
    readonly property var t: togetherCard.look
    readonly property color p: panel.look.primary
    readonly property color secondary: panel.look.secondary
    tint: t.tone
    padding: 13

    Column {
        width: parent.width
        spacing: 12

        // ------------------------------------------------------------ header
        Item {
            id: header
            objectName: "togetherHeader"
            width: parent.width
            height: Math.max(30, titles.implicitHeight, controls.height)
            ToneBox { id: mark; anchors.verticalCenter: parent.verticalCenter; symbol: "person.2.fill"; tone: card.t.tone; size: 30 }
            Column {
                id: titles
                anchors.left: mark.right
                anchors.leftMargin: 10
                anchors.right: controls.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Row {
                    spacing: 6
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.t.title
                        font.pixelSize: 14; font.weight: Font.DemiBold
                        color: card.p
                    }
                    InfoButton { objectName: "togetherInfo"; anchors.verticalCenter: parent.verticalCenter; card: card.t.help }
                }
                Row {
                    width: parent.width
                    spacing: 5
                    Rectangle {
                        id: dot
                        objectName: "togetherDot"
                        visible: card.t.dot
                        anchors.verticalCenter: parent.verticalCenter
                        width: 6; height: 6; radius: 3
                        color: card.t.dotColor
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "togetherCardStatus"
                        width: parent.width - (dot.visible ? 11 : 0)
                        text: card.t.status
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 12
                        color: card.secondary
                    }
                }
            }
            Row {
                id: controls
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                SmallButton {
                    objectName: "togetherCardPair"
                    visible: card.t.quick === "pair"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.t.pairText
                    onClicked: togetherCard.openPairing()
                }
                // A button that stays pressed while the user appears away.
                SmallButton {
                    objectName: "togetherCardAway"
                    visible: card.t.quick === "appearAway"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.t.awayText
                    color: card.t.away ? Qt.rgba(card.p.r, card.p.g, card.p.b, 0.2) : Qt.rgba(card.p.r, card.p.g, card.p.b, 0.08)
                    Accessible.checkable: true
                    Accessible.checked: card.t.away
                    onClicked: togetherCard.toggleAppearAway()
                }
                RowSwitch {
                    width: 34
                    anchors.verticalCenter: parent.verticalCenter
                    label: ""
                    key: "cardMultiplayer"
                    checked: card.t.multiplayer
                    Accessible.name: card.t.multiplayerText
                    onToggled: togetherCard.toggleMultiplayer()
                }
            }
        }

        Hairline {}

        // ------------------------------------------------------------ showcase
        Column {
            id: showcase
            objectName: "togetherShowcase"
            readonly property var s: card.t.showcase
            visible: !card.t.live
            width: parent.width
            spacing: 10
            Text {
                text: showcase.s.caption
                font.pixelSize: 11; font.weight: Font.DemiBold
                color: card.secondary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            GridLayout {
                width: parent.width
                columns: 2
                columnSpacing: 8
                rowSpacing: 8
                Repeater {
                    model: showcase.s.tiles
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "togetherTile" + index
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 10
                        Layout.minimumWidth: 10
                        implicitHeight: tileColumn.implicitHeight + 20
                        radius: 12
                        color: Qt.rgba(modelData.tone.r, modelData.tone.g, modelData.tone.b, panel.look.dark ? 0.12 : 0.065)
                        border.width: 0.75
                        border.color: Qt.rgba(modelData.tone.r, modelData.tone.g, modelData.tone.b, panel.look.dark ? 0.22 : 0.14)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.title + ". " + modelData.detail
                        Column {
                            id: tileColumn
                            x: 10; y: 10
                            width: parent.width - 20
                            spacing: 5
                            Row {
                                width: parent.width
                                spacing: 7
                                ToneBox { anchors.verticalCenter: parent.verticalCenter; symbol: modelData.symbol; tone: modelData.tone; size: 22 }
                                // A long title takes a second line, between its words.
                                Text {
                                    width: parent.width - 29
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.title
                                    font.pixelSize: 12; font.weight: Font.DemiBold
                                    color: card.p
                                    wrapMode: Text.WordWrap
                                }
                            }
                            Text {
                                width: parent.width
                                text: modelData.detail
                                wrapMode: Text.Wrap
                                font.pixelSize: 11; font.weight: Font.Medium
                                color: card.secondary
                            }
                        }
                    }
                }
            }
            // How pairing is protected, and the next step.
            Item {
                width: parent.width
                height: Math.max(lock.height, next.height) + 2
                Row {
                    id: lock
                    objectName: "togetherLock"
                    y: 2 + (parent.height - 2 - height) / 2
                    width: parent.width - (next.visible ? next.width + 8 : 0)
                    spacing: 6
                    Symbol { id: shield; anchors.verticalCenter: parent.verticalCenter; name: "lock.shield.fill"; tint: card.t.tone; size: 13; Accessible.ignored: true }
                    Text {
                        width: parent.width - shield.width - 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: showcase.s.lock
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        font.pixelSize: 11; font.weight: Font.Medium
                        color: card.secondary
                    }
                }
                AccentButton {
                    id: next
                    objectName: "togetherNext"
                    visible: showcase.s.next.length > 0
                    anchors.right: parent.right
                    y: 2 + (parent.height - 2 - height) / 2
                    symbol: showcase.s.next === "pair" ? "link" : ""
                    text: showcase.s.next === "pair" ? showcase.s.pairText : showcase.s.multiplayerText
                    onClicked: showcase.s.next === "pair" ? togetherCard.openPairing() : togetherCard.turnMultiplayerOn()
                }
            }
        }

        // ------------------------------------------------------------ live deck
        // Made anew each time the card shows it.
        Loader {
            objectName: "togetherDeckSlot"
            active: card.t.live
            visible: active
            width: parent.width
            sourceComponent: TogetherDeck { width: parent ? parent.width : 0 }
        }
    }
}
