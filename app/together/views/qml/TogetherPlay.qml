import QtQuick
import "qrc:/home/qml"

// Playing together with the paired friend, under the Together row: ask, wait, answer, and while
// playing together the scenes, the emotes, "End" and the games; the line under it all tells what
// just happened or why nothing can start. What is shown and enabled is `together.play`; every
// button is one of the controller's actions.
//   together: the Together bridge (TogetherBridge)
Column {
    id: play
    required property var together
    readonly property var p: together.play
    readonly property color primary: panel.look.primary
    readonly property color secondary: panel.look.secondary
    // Lines up under the row's title.
    leftPadding: 34
    readonly property real inner: width - leftPadding
    spacing: 6

    component Caption: Text {
        font.pixelSize: 12
        color: play.primary
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }

    // Off: ask the friend.
    SmallButton {
        objectName: "playTogether"
        visible: play.p.phase === "off"
        text: qsTr("Play Together")
        usable: play.p.playEnabled
        onClicked: play.together.askTogether()
    }

    // Asking: the own request, until the friend answers or it runs out.
    Item {
        visible: play.p.phase === "asking"
        width: play.inner
        height: cancel.height
        Caption {
            objectName: "playAsking"
            anchors.left: parent.left
            anchors.right: cancel.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: play.p.phase === "asking" ? play.p.caption : ""
        }
        SmallButton {
            id: cancel
            objectName: "playCancel"
            anchors.right: parent.right
            text: qsTr("Cancel")
            onClicked: play.together.endTogether()
        }
    }

    // Asked: the friend's request and its answers.
    Column {
        visible: play.p.phase === "asked"
        width: play.inner
        spacing: 6
        Caption { objectName: "playAsked"; width: parent.width; text: play.p.phase === "asked" ? play.p.caption : "" }
        Row {
            spacing: 8
            SmallButton { objectName: "playDecline"; text: qsTr("Decline"); onClicked: play.together.answerTogether(false) }
            SmallButton { objectName: "playAccept"; text: qsTr("Accept"); onClicked: play.together.answerTogether(true) }
        }
    }

    // On: the scenes, the emotes, "End" and the games.
    Column {
        visible: play.p.phase === "on"
        width: play.inner
        spacing: 6
        Row {
            spacing: 4
            Repeater {
                model: play.p.scenes
                delegate: SmallButton {
                    required property var modelData
                    objectName: "scene-" + modelData.id
                    text: modelData.title
                    usable: play.p.scenesEnabled
                    onClicked: play.together.playScene(modelData.id)
                }
            }
        }
        Item {
            width: parent.width
            height: end.height
            Row {
                spacing: 6
                Repeater {
                    model: [{ id: "heart", title: qsTr("Heart"), symbol: "heart.fill" },
                            { id: "wave", title: qsTr("Wave"), symbol: "hand.wave.fill" }]
                    delegate: SmallButton {
                        required property var modelData
                        objectName: "emote-" + modelData.id
                        width: emoteLabel.implicitWidth + 16
                        Accessible.name: modelData.title
                        Row {
                            id: emoteLabel
                            anchors.centerIn: parent
                            spacing: 4
                            Symbol { name: modelData.symbol; tint: play.primary; size: 11; anchors.verticalCenter: parent.verticalCenter }
                            Text { text: modelData.title; font.pixelSize: 12; color: play.primary; anchors.verticalCenter: parent.verticalCenter }
                        }
                        onClicked: play.together.sendEmote(modelData.id)
                    }
                }
            }
            SmallButton {
                id: end
                objectName: "playEnd"
                anchors.right: parent.right
                text: qsTr("End")
                onClicked: play.together.endTogether()
            }
        }
        GamesPlay {
            objectName: "gamesPlay"
            width: parent.width
            together: play.together
            friend: play.p.name
            paused: play.p.paused
        }
    }

    Text {
        objectName: "playLine"
        visible: text.length > 0
        width: play.inner
        text: play.p.line
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: play.secondary
    }
}
