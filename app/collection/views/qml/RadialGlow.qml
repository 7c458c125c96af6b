import QtQuick

// A soft round glow of one colour, strongest at the centre and clear at the edge.
Canvas {
    id: glow
    property color color: "white"
    property real strength: 0.3
    property real inner: 6
    onColorChanged: requestPaint()
    onStrengthChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        var g = getContext("2d")
        g.reset()
        var r = Math.min(width, height) / 2
        var fill = g.createRadialGradient(width / 2, height / 2, inner, width / 2, height / 2, r)
        fill.addColorStop(0, Qt.rgba(color.r, color.g, color.b, strength))
        fill.addColorStop(1, Qt.rgba(color.r, color.g, color.b, 0))
        g.fillStyle = fill
        g.fillRect(0, 0, width, height)
    }
}
