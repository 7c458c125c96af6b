import QtQuick

// A character still to come: its outline alone, dark on the card's glow, so nobody takes it for
// the finished character.
Canvas {
    id: art
    property string kind: "goose"
    property color ink: Qt.rgba(0.06, 0.03, 0.1, 0.85)
    property color rim: Qt.rgba(0.94, 0.44, 0.65, 0.55)
    onKindChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        var c = getContext("2d")
        c.reset()
        var s = Math.min(width / 230, height / 225)
        c.translate(width / 2, height * 0.96)
        c.scale(s, s)
        c.beginPath()
        if (kind === "cat") {
            c.ellipse(-70, -118, 140, 118)          // the round body
            c.moveTo(42, -150); c.arc(0, -150, 42, 0, Math.PI * 2)
            c.moveTo(-38, -172); c.lineTo(-30, -206); c.lineTo(-12, -186)
            c.moveTo(38, -172); c.lineTo(30, -206); c.lineTo(12, -186)
            c.moveTo(60, -30); c.quadraticCurveTo(110, -40, 96, -100); c.quadraticCurveTo(90, -60, 56, -50)
        } else if (kind === "raccoon") {
            c.ellipse(-48, -120, 96, 120)
            c.moveTo(36, -150); c.arc(0, -150, 36, 0, Math.PI * 2)
            c.moveTo(-30, -172); c.lineTo(-26, -198); c.lineTo(-10, -182)
            c.moveTo(30, -172); c.lineTo(26, -198); c.lineTo(10, -182)
            c.moveTo(40, -40); c.quadraticCurveTo(100, -30, 92, -110); c.lineTo(76, -104); c.quadraticCurveTo(80, -54, 40, -62)
            c.moveTo(-66, -60); c.lineTo(-44, -60); c.lineTo(-44, -36); c.lineTo(-66, -36); c.closePath() // a briefcase
        } else {
            c.ellipse(-64, -96, 120, 76)
            c.moveTo(20, -80); c.quadraticCurveTo(30, -170, 10, -186); c.quadraticCurveTo(40, -200, 46, -180)
            c.quadraticCurveTo(44, -130, 44, -84)
            c.moveTo(40, -192); c.lineTo(76, -184); c.lineTo(44, -176)
            c.rect(-14, -24, 6, 24); c.rect(10, -24, 6, 24)
        }
        c.fillStyle = ink
        c.fill()
        c.lineWidth = 2 / s
        c.strokeStyle = rim
        c.stroke()
    }
}
