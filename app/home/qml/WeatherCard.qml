import QtQuick
import Pelorix.Weather

// The weather page: a small sky for the hour, the header with the weather symbol and the effects
// button, and the day's story.
Rectangle {
    id: card
    readonly property var w: panel.look.weather
    readonly property color p: panel.look.primary
    height: sky.height + body.implicitHeight + 18
    radius: 14
    color: Qt.rgba(p.r, p.g, p.b, 0.045)
    clip: true
    // The sky of the current weather and hour, still while the panel is away or motion is reduced.
    WeatherScene {
        id: sky
        width: parent.width
        height: 72
        topRadius: 14
        kind: card.w.kind || ""
        level: card.w.level || 0
        dark: panel.look.dark
        reduceMotion: panel.look.reduceMotion
    }
    Column {
        id: body
        x: 10
        y: sky.height + 8
        width: parent.width - 20
        spacing: 4
        Item {
            width: parent.width
            height: Math.max(20, effect.height)
            Symbol {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                name: card.w.symbol; tint: panel.look.secondary; size: 18
            }
            Text {
                anchors.left: icon.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.w.title
                font.pixelSize: 13; font.weight: Font.Medium
                color: panel.look.primary
            }
            Rectangle {
                id: effect
                objectName: "effectButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: effectText.implicitWidth + 16
                height: 22
                radius: 6
                color: Qt.rgba(card.p.r, card.p.g, card.p.b, effectMouse.pressed ? 0.16 : 0.08)
                border.width: 1
                border.color: Qt.rgba(card.p.r, card.p.g, card.p.b, 0.1)
                Text { id: effectText; anchors.centerIn: parent; text: card.w.button; font.pixelSize: 12; color: panel.look.primary }
                MouseArea { id: effectMouse; anchors.fill: parent; onClicked: panel.toggleEffects() }
            }
        }
        Text {
            width: parent.width
            text: card.w.story
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: panel.look.secondary
        }
    }
    // The readout of the weather now over the sky, when the feed has one.
    WeatherReadout {
        y: 0
        width: parent.width
        height: sky.height
        r: card.w.readout || ({})
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(card.p.r, card.p.g, card.p.b, 0.07)
    }
}
