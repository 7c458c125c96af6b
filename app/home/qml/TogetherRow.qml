import QtQuick
import "qrc:/together/views/qml"

// The Together page: where the friend stands in a line, the quick control (pair, or appear away)
// and the Multiplayer switch, which is there in every state; under it, while a relay is set,
// Multiplayer is on and a friend is paired, the play panel.
Column {
    id: page
    spacing: 8
    Item {
        id: row
        readonly property var t: panel.look.together
        readonly property color p: panel.look.primary
        width: page.width
        height: Math.max(texts.implicitHeight, 24)
        Symbol {
            id: people
            name: "person.2.fill"
            tint: panel.look.accent
            size: 14
            anchors.verticalCenter: parent.verticalCenter
            Accessible.ignored: true
        }
        Column {
            id: texts
            anchors.left: people.right
            anchors.leftMargin: 10
            anchors.right: controls.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Row {
                spacing: 5
                Text { text: row.t.title; font.pixelSize: 13; color: panel.look.primary; anchors.verticalCenter: parent.verticalCenter }
                InfoButton { objectName: "togetherInfo"; card: panel.look.help.together; anchors.verticalCenter: parent.verticalCenter }
            }
            Text {
                objectName: "togetherStatus"
                width: parent.width
                text: row.t.status
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: panel.look.secondary
            }
        }
        Row {
            id: controls
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            SmallButton {
                objectName: "togetherPair"
                visible: row.t.quick === "pair"
                anchors.verticalCenter: parent.verticalCenter
                text: row.t.pairText
                usable: row.t.pairEnabled
                onClicked: panel.openPairing()
            }
            // A button that stays pressed while the user appears away.
            SmallButton {
                objectName: "togetherAway"
                visible: row.t.quick === "appearAway"
                anchors.verticalCenter: parent.verticalCenter
                text: row.t.awayText
                color: row.t.away ? Qt.rgba(row.p.r, row.p.g, row.p.b, 0.2) : Qt.rgba(row.p.r, row.p.g, row.p.b, 0.08)
                Accessible.checkable: true
                Accessible.checked: row.t.away
                onClicked: panel.toggleAppearAway()
            }
            RowSwitch {
                width: 34
                anchors.verticalCenter: parent.verticalCenter
                label: ""
                key: "multiplayer"
                checked: row.t.multiplayer
                Accessible.name: row.t.multiplayerText
                onToggled: panel.toggleMultiplayer()
            }
        }
    }
    Loader {
        objectName: "togetherPlayPlace"
        width: page.width
        active: panel.look.together.playShown === true
        visible: active
        sourceComponent: TogetherPlay { together: panel.together }
    }
}
