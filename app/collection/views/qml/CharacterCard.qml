import QtQuick
import "qrc:/home/qml"

// One card of the characters grid: the fox, a Collection item, a character to come, or the custom
// request. 490 high; it lifts under the pointer unless motion is reduced.
Item {
    id: card
    property var c: ({})
    readonly property bool reduce: panel.look.reduceMotion
    readonly property bool lifted: mouse.containsMouse && !reduce
    readonly property bool fox: c.kind === "fox"
    readonly property color ink: fox ? "#4A2C14" : "white"
    signal take(string line)
    height: 490
    scale: lifted ? 1.015 : 1
    transform: Translate { y: card.lifted ? -3 : 0; Behavior on y { enabled: !card.reduce; SpringAnimation { spring: 3; damping: 0.3 } } }
    Behavior on scale { enabled: !card.reduce; SpringAnimation { spring: 3; damping: 0.3; epsilon: 0.001 } }

    // The shadow in the card's glow.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: card.lifted ? 12 : 7
        anchors.bottomMargin: card.lifted ? -12 : -7
        radius: 22
        color: card.fox ? "#4A2C14" : (card.c.kind === "item" ? "#0C2321" : (card.c.kind === "coming" ? "#1F1330" : "#090C18"))
        opacity: card.lifted ? 0.22 : 0.14
    }
    // The card's face: its colours in radial gradients with a warm glow at the foot, inside rounded
    // corners, and a thin bright rim.
    Canvas {
        id: face
        anchors.fill: parent
        readonly property var tones: card.fox ? ["#FBE6CB", "#F7DBB7", "#F3CFA2", "#F3CFA2", 0]
                                   : card.c.kind === "item" ? ["#2F7B72", "#173F3B", "#0C2321", "#F08A3C", 0.45]
                                   : card.c.kind === "coming" ? ["#7A4F9E", "#452A63", "#1F1330", "#EF6FA6", 0.4]
                                   : ["#242D4D", "#13182E", "#090C18", "#D9A64E", 0.32]
        onTonesChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            var g = getContext("2d")
            g.reset()
            g.beginPath()
            g.roundedRect(0.5, 0.5, width - 1, height - 1, 22, 22)
            g.closePath()
            g.save()
            g.clip()
            var t = tones
            if (card.fox) {
                var lin = g.createLinearGradient(0, 0, 0, height)
                lin.addColorStop(0, t[0]); lin.addColorStop(1, t[2])
                g.fillStyle = lin
            } else {
                var cy = card.c.kind === "custom" ? 0.32 : 0.3
                var rad = g.createRadialGradient(width / 2, height * cy, 10, width / 2, height * cy, 360)
                rad.addColorStop(0, t[0]); rad.addColorStop(0.5, t[1]); rad.addColorStop(1, t[2])
                g.fillStyle = rad
            }
            g.fillRect(0, 0, width, height)
            if (t[4] > 0) {
                var c = Qt.color(t[3])
                var foot = g.createRadialGradient(width / 2, height * 1.05, 0, width / 2, height * 1.05, card.c.kind === "custom" ? 210 : 200)
                foot.addColorStop(0, Qt.rgba(c.r, c.g, c.b, t[4]))
                foot.addColorStop(1, Qt.rgba(c.r, c.g, c.b, 0))
                g.fillStyle = foot
                g.fillRect(0, 0, width, height)
            }
            g.restore()
            var rim = g.createLinearGradient(0, 0, 0, height)
            rim.addColorStop(0, Qt.rgba(1, 1, 1, 0.55)); rim.addColorStop(0.5, Qt.rgba(1, 1, 1, 0.08)); rim.addColorStop(1, Qt.rgba(1, 1, 1, 0.18))
            g.strokeStyle = rim
            g.lineWidth = 1
            g.beginPath()
            g.roundedRect(0.5, 0.5, width - 1, height - 1, 22, 22)
            g.stroke()
        }
    }

    Column {
        id: content
        x: 18
        y: 18
        width: card.width - 36
        height: card.height - 36
        spacing: 10

        Row {
            spacing: 6
            visible: card.c.kind !== "coming"
            Pill {
                text: card.c.pill || ""
                fill: card.fox ? Qt.rgba(0.29, 0.17, 0.08, 0.1) : card.c.kind === "item" ? "#F08A3C" : Qt.rgba(0.85, 0.65, 0.31, 0.22)
                ink: card.fox ? "#4A2C14" : card.c.kind === "item" ? "white" : "#D9A64E"
            }
            Pill { visible: card.c.yours === true; text: card.c.yoursText || ""; fill: Qt.rgba(1, 1, 1, 0.16); ink: "white" }
        }
        Item {
            width: parent.width
            height: card.c.kind === "coming" ? 245 : (card.fox ? 200 : 190)
            Image {
                id: art
                anchors.fill: parent
                source: card.c.picture || ""
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                visible: status === Image.Ready
            }
            Silhouette {
                anchors.fill: parent
                visible: card.c.kind === "coming"
                kind: card.c.silhouette === "CollectionFatCat" ? "cat" : (card.c.silhouette === "CollectionRaccoon" ? "raccoon" : "goose")
            }
            MysteryFigure { anchors.fill: parent; visible: card.c.kind === "custom" }
        }
        // The facts: total levels and sound effects.
        Row {
            width: parent.width
            spacing: 8
            Repeater {
                model: card.c.facts ? [
                    { symbol: "square.stack.3d.up.fill", label: card.c.facts.levelsLabel, value: card.c.facts.levels },
                    { symbol: card.c.facts.soundSymbol, label: card.c.facts.soundLabel, value: card.c.facts.sound } ] : []
                delegate: Rectangle {
                    width: (content.width - 8) / 2
                    height: 46
                    radius: 10
                    color: Qt.rgba(card.ink.r, card.ink.g, card.ink.b, 0.1)
                    Row {
                        x: 9
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 7
                        Symbol { name: modelData.symbol; tint: card.ink; size: 15; anchors.verticalCenter: parent.verticalCenter }
                        Column {
                            Text { text: modelData.label; font.pixelSize: 10; font.weight: Font.Medium; color: Qt.rgba(card.ink.r, card.ink.g, card.ink.b, 0.7) }
                            Text { text: modelData.value; font.pixelSize: 13; font.weight: Font.Bold; color: card.ink }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: Math.max(0, content.height - used.y) ; id: spacer; visible: false }
    }
    // The foot of the card, kept to the bottom.
    Column {
        id: used
        x: 18
        width: card.width - 36
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 18
        spacing: 8
        Text {
            width: parent.width
            text: card.c.name || ""
            textFormat: Text.PlainText
            font.pixelSize: card.c.kind === "custom" ? 15 : 20
            font.weight: Font.DemiBold
            color: card.ink
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            visible: card.c.kind === "custom" || card.fox
            width: parent.width
            text: card.fox ? (card.c["with"] || "") : (card.c.line || "")
            font.pixelSize: card.fox ? 13 : 11
            color: Qt.rgba(card.ink.r, card.ink.g, card.ink.b, card.fox ? 0.75 : 0.72)
            wrapMode: Text.Wrap
        }
        // Hours with the fox, for an item still to take.
        Column {
            visible: card.c.hours !== undefined
            width: parent.width
            spacing: 5
            Text { width: parent.width; wrapMode: Text.Wrap; text: card.c.hours ? card.c.hours.line : ""; font.pixelSize: 13; color: Qt.rgba(1, 1, 1, 0.85) }
            Rectangle {
                width: parent.width; height: 6; radius: 3; color: Qt.rgba(1, 1, 1, 0.16)
                Rectangle { height: 6; radius: 3; color: "#F08A3C"; width: parent.width * (card.c.hours ? card.c.hours.fraction : 0) }
            }
        }
        TextEdit {
            visible: card.c.idLine !== undefined
            width: parent.width
            text: card.c.idLine || ""
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            font.family: "monospace"
            color: Qt.rgba(1, 1, 1, 0.75)
        }
        // The standing control, or the desktop button.
        CardButton {
            width: parent.width
            visible: card.c.standing !== undefined
            readonly property var s: card.c.standing || ({})
            objectName: card.c.kind === "item" ? "standing-" + card.c.line : ""
            text: s.caption || ""
            symbol: s.symbol || ""
            enabled: s.enabled === true
            readonly property color bright: card.c.kind === "item" ? "#F08A3C" : (card.c.kind === "coming" ? "#EF6FA6" : "#D9A64E")
            fill: enabled ? bright : Qt.rgba(1, 1, 1, 0.06)
            ink: enabled ? "white" : Qt.rgba(1, 1, 1, 0.45)
            edge: enabled ? "transparent" : Qt.rgba(1, 1, 1, 0.22)
            onClicked: card.take(card.c.line)
        }
        CardButton {
            width: parent.width
            visible: card.c.button !== undefined
            objectName: "desktop-" + (card.c.character || "")
            text: card.c.button || ""
            enabled: card.c.enabled === true
            fill: card.fox ? (enabled ? "#4A2C14" : Qt.rgba(0.29, 0.17, 0.08, 0.08)) : (enabled ? "#F08A3C" : Qt.rgba(1, 1, 1, 0.12))
            ink: card.fox ? (enabled ? "white" : Qt.rgba(0.29, 0.17, 0.08, 0.6)) : (enabled ? "white" : Qt.rgba(1, 1, 1, 0.7))
            onClicked: panel.choose(card.c.character)
        }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
}
