import QtQuick
import "qrc:/home/qml"

// The two-player games with the paired friend: the block of the game room's phase, then the last
// round's line and how the last game ended. Everything shown comes from `together.games`; every
// button is one of the controller's game actions.
//   together: the Together bridge (TogetherBridge)
//   friend:   the friend's display name, put into the texts
//   paused:   visits are paused: the two buttons that start a game are disabled
Column {
    id: games
    required property var together
    required property string friend
    required property bool paused
    readonly property var g: { together.revision; return together.games(friend, paused) }
    readonly property color primary: panel.look.primary
    readonly property color secondary: panel.look.secondary
    spacing: 6

    component Caption: Text {
        font.pixelSize: 12
        color: games.primary
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }
    component Note: Text {
        width: games.width
        font.pixelSize: 12
        color: games.secondary
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }
    // A caption at the leading end and one button at the trailing end.
    component CaptionRow: Item {
        id: captionRow
        property alias text: label.text
        property alias button: trailing
        width: games.width
        height: Math.max(label.implicitHeight, trailing.height)
        Caption {
            id: label
            anchors.left: parent.left
            anchors.right: trailing.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
        }
        SmallButton { id: trailing; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
    }

    // Off: the two games to ask for.
    Item {
        visible: games.g.step === "off"
        width: games.width
        height: starts.height
        Caption {
            objectName: "gamesCaption"
            anchors.left: parent.left
            anchors.right: starts.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Games")
            color: games.secondary
        }
        Row {
            id: starts
            anchors.right: parent.right
            spacing: 4
            SmallButton {
                objectName: "gameChoice"
                text: games.g.choiceTitle
                usable: games.g.startEnabled
                onClicked: games.together.askGame("choice", games.paused)
            }
            SmallButton {
                objectName: "gameBall"
                text: games.g.ballTitle
                usable: games.g.startEnabled
                onClicked: games.together.askGame("ball", games.paused)
            }
        }
    }

    // Asking: waiting for the friend's answer.
    CaptionRow {
        objectName: "gameAsking"
        visible: games.g.step === "asking"
        text: games.g.step === "asking" ? games.g.caption : ""
        button.objectName: "gameCancel"
        button.text: qsTr("Cancel")
        button.onClicked: games.together.quitGame()
    }

    // Asked: the friend's invitation and its answers.
    Column {
        visible: games.g.step === "asked"
        width: games.width
        spacing: 6
        Caption { objectName: "gameAsked"; width: games.width; text: games.g.step === "asked" ? games.g.caption : "" }
        Row {
            spacing: 6
            SmallButton { objectName: "gameDecline"; text: qsTr("Decline"); onClicked: games.together.answerGame(false) }
            SmallButton { objectName: "gameAccept"; text: qsTr("Accept"); onClicked: games.together.answerGame(true) }
        }
    }

    // A game under way: the score or the catches, "Quit", and the moves or a hint.
    Column {
        visible: games.g.step === "choice" || games.g.step === "ball"
        width: games.width
        spacing: 6
        CaptionRow {
            objectName: "gameScore"
            text: games.g.step === "choice" || games.g.step === "ball" ? games.g.caption : ""
            button.objectName: "gameQuit"
            button.text: qsTr("Quit")
            button.onClicked: games.together.quitGame()
        }
        Row {
            visible: games.g.step === "choice" && games.g.movesShown
            spacing: 4
            Repeater {
                model: games.g.moves
                delegate: SmallButton {
                    required property var modelData
                    objectName: "move-" + modelData.id
                    text: modelData.title
                    onClicked: games.together.pickMove(modelData.id)
                }
            }
        }
        Note {
            objectName: "gameHint"
            visible: text.length > 0
            text: games.g.step === "choice" || games.g.step === "ball" ? games.g.hint : ""
        }
    }

    Note { objectName: "gameRound"; visible: text.length > 0; text: games.g.round }
    Note { objectName: "gameEnd"; visible: text.length > 0; text: games.g.end }
}
