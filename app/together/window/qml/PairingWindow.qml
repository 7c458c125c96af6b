import QtQuick
import QtQuick.Controls.Basic
import "qrc:/home/qml"

// The pairing window: one step at a time, as `panel.look.step` says. The code and the safety
// pictures are shown large and exactly as handed over; every other text is the window's own.
Rectangle {
    id: root
    readonly property var look: panel.look
    readonly property color primary: look.primary
    readonly property color secondary: look.secondary
    color: look.window

    component Headline: Text {
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: root.primary
        textFormat: Text.PlainText
    }
    component Note: Text {
        width: stack.width
        font.pixelSize: 12
        color: root.secondary
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
    }
    component Warning: Row {
        width: stack.width
        spacing: 8
        visible: root.look.warning
        Symbol { name: "exclamationmark.triangle.fill"; tint: root.look.orange; size: 16 }
        Note { width: stack.width - 24; text: root.look.warningText }
    }
    component Waiting: Row {
        property alias text: waitingLabel.text
        spacing: 8
        Symbol {
            name: "arrow.triangle.2.circlepath"
            tint: root.secondary
            size: 16
            anchors.verticalCenter: parent.verticalCenter
            RotationAnimator on rotation { from: 0; to: 360; duration: 1200; loops: Animation.Infinite; running: parent.visible }
        }
        Text { id: waitingLabel; font.pixelSize: 13; color: root.primary; textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter }
    }

    Column {
        id: stack
        objectName: "pairingStack"
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        // Start.
        Warning { visible: root.look.step === "start" && root.look.warning }
        Column {
            visible: root.look.step === "start" && root.look.start !== "pairing"
            width: stack.width
            spacing: 14
            Headline { text: root.look.start === "notAvailable" ? qsTr("Pairing is not available yet") : qsTr("You are already paired") }
            Note { text: root.look.start === "notAvailable" ? qsTr("Pairing needs the relay, which is not running yet. Nothing leaves this computer.")
                                                             : qsTr("To pair with someone else, unpair first in Settings.") }
            SmallButton { objectName: "closeStart"; text: qsTr("Close"); onClicked: panel.close() }
        }
        Column {
            visible: root.look.step === "start" && root.look.start === "pairing"
            width: stack.width
            spacing: 10
            Note { text: qsTr("Pairing also turns Multiplayer on. If you don't pair, it goes back to how it was.") }
            Headline { text: qsTr("Pair with someone") }
            Note { text: qsTr("Get a code and give it to your friend.") }
            SmallButton { objectName: "getCode"; text: qsTr("Get a Code"); onClicked: panel.getCode() }
            Hairline { width: stack.width }
            Headline { text: qsTr("Enter a code") }
            Note { text: qsTr("Type the code your friend gave you.") }
            Row {
                spacing: 8
                TextField {
                    id: codeField
                    objectName: "codeField"
                    width: 200
                    placeholderText: "XXXX XXXX"
                    font.family: "monospace"
                    font.pixelSize: 14
                    Accessible.name: qsTr("Code")
                    text: root.look.typed
                    onTextEdited: panel.type(text)
                    onAccepted: panel.join()
                }
                SmallButton { objectName: "join"; text: qsTr("Join"); usable: root.look.joinEnabled; anchors.verticalCenter: parent.verticalCenter; onClicked: panel.join() }
            }
        }

        // Waiting.
        Column {
            visible: root.look.step === "waiting"
            spacing: 14
            Waiting { text: root.look.waitingText }
            SmallButton { text: qsTr("Cancel"); onClicked: panel.cancel() }
        }

        // Invite.
        Column {
            visible: root.look.step === "invite"
            width: stack.width
            spacing: 14
            Headline { text: qsTr("Your code") }
            TextEdit {
                objectName: "code"
                text: root.look.code
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                font.pixelSize: 34
                font.weight: Font.DemiBold
                color: root.primary
            }
            Note { text: qsTr("Give this code to your friend. It works once, for 10 minutes.") }
            Waiting { text: root.look.waitingText }
            SmallButton { text: qsTr("Cancel"); onClicked: panel.cancel() }
        }

        // Compare.
        Column {
            visible: root.look.step === "compare"
            width: stack.width
            spacing: 14
            Headline { text: qsTr("Do you both see these four pictures?") }
            Item {
                width: stack.width
                height: 84
                Glass { anchors.fill: parent; tint: root.look.tone; radius: 14 }
                Row {
                    objectName: "pictures"
                    anchors.centerIn: parent
                    spacing: 18
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.look.pictures.join(" ")
                    Repeater {
                        model: root.look.pictures
                        Text { text: modelData; font.pixelSize: 44; textFormat: Text.PlainText }
                    }
                }
            }
            Text {
                width: stack.width
                text: qsTr("Pair only if your friend sees the same four pictures, in the same order.")
                font.pixelSize: 13
                color: root.primary
                wrapMode: Text.WordWrap
            }
            Item {
                width: stack.width
                height: 24
                SmallButton { objectName: "dontPair"; text: qsTr("Don't Pair"); onClicked: panel.consent(false) }
                SmallButton { objectName: "pair"; anchors.right: parent.right; text: qsTr("Pair"); usable: root.look.pairEnabled; onClicked: panel.consent(true) }
            }
        }

        // Done.
        Column {
            visible: root.look.step === "done"
            width: stack.width
            spacing: 14
            Headline { text: qsTr("Paired") }
            Note { text: qsTr("You will see when your friend is here: beside your pet and in the menu.") }
            SmallButton { objectName: "done"; text: qsTr("Done"); onClicked: panel.close() }
        }

        // Ended.
        Column {
            visible: root.look.step === "ended"
            width: stack.width
            spacing: 14
            Headline { text: qsTr("Not paired") }
            Note { objectName: "endingMessage"; text: root.look.message }
            Warning { visible: root.look.warning }
            Row {
                spacing: 8
                SmallButton { objectName: "tryAgain"; text: qsTr("Try Again"); onClicked: panel.cancel() }
                SmallButton { text: qsTr("Close"); onClicked: panel.close() }
            }
        }
    }
}
