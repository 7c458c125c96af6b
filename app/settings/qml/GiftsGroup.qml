import QtQuick
import QtQuick.Controls.Basic
import "qrc:/home/qml"

// Gifts and letters: send yarn, a rose or a letter with a note, see what waits to leave, keep what
// the friend sent, and mute the notes. What to send and the note live in the page's send form.
SettingsGroup {
    id: gifts
    readonly property var g: panel.look.together.gifts
    title: qsTr("Gifts and letters")
    tone: g.tone

    SettingRow {
        symbol: "gift.fill"; tone: gifts.g.sendTone
        Segments {
            name: "gift"
            visible: gifts.g.sendShown
            filled: true
            options: gifts.g.choices.map(c => c.name)
            chosen: gifts.g.chosen
            Accessible.name: qsTr("What to send")
            onPicked: (i) => panel.chooseGift(gifts.g.choices[i].id)
        }
        TextField {
            id: note
            objectName: "giftNote"
            visible: gifts.g.sendShown
            width: parent.width
            font.pixelSize: 13
            color: panel.look.primary
            placeholderText: qsTr("A note (optional)")
            placeholderTextColor: panel.look.tertiary
            selectByMouse: true
            Accessible.name: qsTr("A note (optional)")
            background: Rectangle {
                radius: 6
                color: panel.look.dark ? Qt.rgba(1, 1, 1, 0.06) : "white"
                border.width: note.activeFocus ? 2 : 1
                border.color: note.activeFocus ? panel.look.accent : Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.18)
            }
            // The field keeps what the form keeps: a longer note is cut where people see it end.
            function take() {
                const kept = panel.typeNote(text)
                if (kept !== text) text = kept
            }
            onTextChanged: if (text !== panel.togetherNote) take()
            Component.onCompleted: text = panel.togetherNote
            Connections {
                target: panel
                function onTogetherNoteChanged() { if (note.text !== panel.togetherNote) note.text = panel.togetherNote }
            }
        }
        Item {
            visible: gifts.g.sendShown
            width: parent.width
            height: 28
            Text {
                objectName: "sentLine"
                anchors.left: parent.left
                anchors.right: send.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: gifts.g.sentence
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: panel.look.secondary
            }
            PushButton {
                id: send
                objectName: "sendGift"
                anchors.right: parent.right
                prominent: true
                text: qsTr("Send")
                enabled: gifts.g.canSend
                onClicked: panel.sendGift()
            }
        }
        Footnote { objectName: "sendFootnote"; visible: text.length > 0; text: gifts.g.sendShown ? gifts.g.sendFootnote : qsTr("Sending gifts and letters needs a relay address, and none is set.") }
        Footnote { objectName: "outboxFootnote"; visible: text.length > 0; text: gifts.g.outboxFootnote }
        Footnote { visible: gifts.g.sendShown; text: qsTr("It waits for your friend and reaches them when they are next here. A note is plain text: a link in it never opens.") }
    }

    SettingRow {
        symbol: "envelope.open.fill"; tone: gifts.g.keptTone
        Text { text: qsTr("From your friend"); textFormat: Text.PlainText; font.pixelSize: 13; color: panel.look.primary }
        Footnote { objectName: "receivedFootnote"; visible: text.length > 0; text: gifts.g.receivedFootnote }
        Repeater {
            model: gifts.g.items
            delegate: KeepsakeLine {
                required property var modelData
                objectName: "keepsake_" + modelData.id
                keepsake: modelData
                onRemove: panel.forgetKeepsake(modelData.id)
            }
        }
    }

    SettingRow {
        symbol: "text.bubble.fill"; tone: gifts.g.muteTone
        RowSwitch { height: 26; key: "muteNotes"; label: qsTr("Mute notes"); checked: gifts.g.muted; onToggled: (on) => panel.setMuteNotes(on) }
        Footnote { text: qsTr("Gifts still come, without their words. Notes already kept are forgotten.") }
    }

    AskFirst {
        objectName: "muteDialog"
        title: qsTr("Mute notes")
        message: qsTr("Gifts still come, without their words. Notes already kept are forgotten.")
        action: qsTr("Mute notes")
        asking: gifts.g.askMute
        onConfirmed: panel.answerMute(true)
        onDismissed: panel.answerMute(false)
    }
}
