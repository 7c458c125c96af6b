import QtQuick

// The weather page: a small sky for the hour, the header with the weather symbol and the effects
// button, and the day's story.
Rectangle {
    id: card
    readonly property var w: panel.look.weather
    readonly property color p: panel.look.primary
    readonly property real night: {
        var d = new Date()
        var h = d.getHours() + d.getMinutes() / 60
        if (h >= 7 && h <= 18.5) return 0
        if (h >= 21 || h <= 5) return 1
        var s = function(t) { return 3 * t * t - 2 * t * t * t }
        return h < 7 ? 1 - s((h - 5) / 2) : s((h - 18.5) / 2.5)
    }
    height: sky.height + body.implicitHeight + 18
    radius: 14
    color: Qt.rgba(p.r, p.g, p.b, 0.045)
    clip: true
    Rectangle {
        id: sky
        width: parent.width
        height: 72
        radius: 14
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.tint("#5d9bd8", Qt.rgba(0.05, 0.07, 0.2, card.night * 0.85)) }
            GradientStop { position: 1; color: Qt.tint("#b7d6ef", Qt.rgba(0.1, 0.1, 0.25, card.night * 0.8)) }
        }
        Rectangle { width: parent.width; height: parent.radius; anchors.bottom: parent.bottom; color: Qt.tint("#b7d6ef", Qt.rgba(0.1, 0.1, 0.25, card.night * 0.8)) }
        // Stars and the moon by night, the sun by day.
        Repeater {
            model: [[0.08, 0.22, 1.6], [0.17, 0.58, 1.1], [0.29, 0.18, 1.3], [0.41, 0.46, 1.0], [0.55, 0.2, 1.5],
                    [0.63, 0.62, 1.1], [0.74, 0.3, 1.2], [0.9, 0.52, 1.4], [0.95, 0.16, 1.0], [0.35, 0.75, 1.2]]
            delegate: Rectangle {
                x: modelData[0] * sky.width; y: modelData[1] * sky.height
                width: modelData[2] * 2; height: width; radius: width / 2
                color: "white"
                opacity: Math.max(0, card.night - 0.3) * 0.9
            }
        }
        Rectangle {
            x: sky.width * 0.8; y: 14
            width: 26; height: 26; radius: 13
            color: card.night > 0.5 ? "#f4f1e4" : "#ffd66b"
            Rectangle {
                visible: card.night > 0.5
                x: 8; y: -4
                width: 24; height: 24; radius: 12
                color: Qt.tint("#5d9bd8", Qt.rgba(0.05, 0.07, 0.2, card.night * 0.85))
            }
        }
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
