import QtQuick
import "qrc:/home/qml"

// One piece of the wardrobe: its slot, whether it is worn or a wrapped gift, its picture, its name
// and one button: wear it, take it off, or open the gift that holds it.
Item {
    id: card
    property var item: ({})
    readonly property var look: panel.look
    readonly property bool reduce: look.reduceMotion
    readonly property bool lifted: mouse.containsMouse && !reduce
    readonly property color accent: look.accent
    readonly property color tint: item.tint
    function faint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    // What the name takes at the card's width (at most two lines), and the room it is given.
    readonly property real nameNeed: name.implicitHeight
    property real nameRoom: nameNeed
    height: body.implicitHeight + 32
    scale: lifted ? 1.015 : 1
    transform: Translate { y: card.lifted ? -2 : 0 }
    Behavior on scale { enabled: !card.reduce; NumberAnimation { duration: 200 } }

    Glass { anchors.fill: parent; tint: card.tint; radius: 18; lift: card.lifted ? 1 : 0 }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: "transparent"
        border.width: card.item.worn ? 1.5 : 0
        border.color: card.faint(card.accent, 0.45)
    }
    Column {
        id: body
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10
        // The badges on one line: the wardrobe makes its cards wide enough for them.
        Row {
            objectName: "badges-" + card.item.id
            spacing: 6
            Pill { text: card.item.slot; fill: card.faint(card.look.primary, card.look.dark ? 0.14 : 0.08); ink: card.look.secondary }
            Pill { visible: card.item.standing.length > 0; text: card.item.standing; fill: card.faint(card.accent, 0.18); ink: card.accent }
        }
        Item {
            width: parent.width
            height: 110
            RadialGlow {
                anchors.centerIn: parent
                width: 136
                height: 136
                color: card.tint
                strength: card.look.dark ? 0.28 : 0.16
            }
            Image {
                anchors.centerIn: parent
                height: 92
                width: parent.width
                source: card.item.icon
                visible: card.item.icon.length > 0
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                scale: card.lifted ? 1.05 : 1
            }
        }
        Text {
            id: name
            objectName: "name-" + card.item.id
            width: parent.width
            // The room the longest name of the row takes, so the cards of a row stand as tall as each
            // other and their buttons line up; a shorter name sits at the foot of that room, on its
            // button, the room's slack above it under the picture. A long name breaks between words,
            // or where a long word may take a hyphen, never shrinks.
            height: card.nameRoom
            verticalAlignment: Text.AlignBottom
            text: card.item.name
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: card.look.primary
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            textFormat: Text.PlainText
        }
        CardButton {
            objectName: "wear-" + card.item.id
            width: parent.width
            height: 32
            radius: 10
            symbol: card.item.action === "gift" ? "gift.fill" : ""
            text: card.item.button
            fill: card.item.action === "takeOff" ? card.faint(card.accent, 0.14) : card.accent
            ink: card.item.action === "takeOff" ? card.accent : "white"
            edge: card.item.action === "takeOff" ? card.faint(card.accent, 0.35) : "transparent"
            onClicked: panel.press(card.item.id)
        }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
}
