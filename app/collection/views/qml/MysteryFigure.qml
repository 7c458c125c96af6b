import QtQuick

// The custom request card's figure: a cloaked, crowned stand-in on a pedestal with a question mark.
Item {
    id: fig
    Canvas {
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            var c = getContext("2d")
            c.reset()
            var x = width * 0.5, y = height * 0.88
            var glow = c.createRadialGradient(x, height * 0.44, 6, x, height * 0.44, Math.min(105, height * 0.44))
            glow.addColorStop(0, Qt.rgba(0.42, 0.5, 0.94, 0.32))
            glow.addColorStop(0.5, Qt.rgba(0.85, 0.65, 0.31, 0.12))
            glow.addColorStop(1, Qt.rgba(0, 0, 0, 0))
            c.fillStyle = glow
            c.fillRect(0, 0, width, height)
            var gold = function (a) { return Qt.rgba(0.85, 0.65, 0.31, a) }
            var indigo = function (a) { return Qt.rgba(0.42, 0.5, 0.94, a) }
            c.beginPath(); c.ellipse(x - 64, y - 12, 128, 22); c.fillStyle = gold(0.14); c.fill()
            c.lineWidth = 1.2; c.strokeStyle = gold(0.5); c.stroke()
            c.beginPath(); c.ellipse(x - 46, y - 8, 92, 14); c.lineWidth = 0.9; c.strokeStyle = indigo(0.45); c.stroke()
            for (var i = 0; i < 4; ++i) {
                var t = i * Math.PI / 4, px = 60 * Math.cos(t), py = 10 * Math.sin(t)
                c.beginPath(); c.moveTo(x - px, y - 1 - py); c.lineTo(x + px, y - 1 + py)
                c.lineWidth = 0.8; c.strokeStyle = gold(0.24); c.stroke()
            }
            var fill = c.createLinearGradient(x, y - 150, x, y)
            fill.addColorStop(0, "#1B223B"); fill.addColorStop(1, "#0B0E1A")
            c.beginPath()
            c.moveTo(x - 44, y - 10)
            c.bezierCurveTo(x - 47, y - 28, x - 50, y - 46, x - 48, y - 58)
            c.quadraticCurveTo(x - 42, y - 76, x - 22, y - 82)
            c.lineTo(x - 18, y - 96); c.lineTo(x, y - 82); c.lineTo(x + 18, y - 96); c.lineTo(x + 22, y - 82)
            c.quadraticCurveTo(x + 42, y - 76, x + 48, y - 58)
            c.bezierCurveTo(x + 50, y - 46, x + 47, y - 28, x + 44, y - 10)
            c.closePath()
            c.fillStyle = fill; c.fill(); c.lineWidth = 1.2; c.strokeStyle = gold(0.45); c.stroke()
            c.beginPath(); c.ellipse(x - 17, y - 122, 34, 38); c.fillStyle = fill; c.fill()
            c.lineWidth = 1; c.strokeStyle = indigo(0.45); c.stroke()
            c.beginPath()
            c.moveTo(x - 21, y - 115); c.lineTo(x - 15, y - 144)
            c.quadraticCurveTo(x - 6, y - 146, x, y - 140)
            c.quadraticCurveTo(x + 7, y - 147, x + 15, y - 146)
            c.lineTo(x + 21, y - 117); c.closePath()
            c.fillStyle = fill; c.fill(); c.lineWidth = 1.2; c.strokeStyle = gold(0.55); c.stroke()
            c.beginPath()
            c.moveTo(x - 38, y - 111)
            c.quadraticCurveTo(x, y - 103, x + 38, y - 117)
            c.quadraticCurveTo(x, y - 125, x - 38, y - 111)
            c.closePath()
            c.fillStyle = fill; c.fill(); c.lineWidth = 1.3; c.strokeStyle = gold(0.7); c.stroke()
        }
    }
    Text {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 28
        text: "?"
        font.pixelSize: 28
        font.bold: true
        color: Qt.rgba(0.85, 0.65, 0.31, 0.9)
    }
}
