import QtQuick

// A bar: a faint track, a fill at least as wide as the bar is high, a shine along its top, and a
// slow pulse while it is low.
Item {
    id: meter
    property real fraction: 0
    property color color: "gray"
    property bool low: false
    property real barHeight: 7
    readonly property bool reduce: panel.look.reduceMotion
    readonly property bool pulsing: low && !reduce && panel.onScreen
    // The level springs to a new value; a new width of the bar itself is followed at once. A change
    // that moves the fill by less than `springMin` points (a need's slow drift) is shown at once: a
    // spring over a pixel or two reads as no motion, yet wakes the window at its full frame rate for
    // the two seconds it settles, and on a window drawn from one picture each of those frames draws
    // that picture again.
    readonly property real level: Math.max(0, Math.min(1, fraction || 0))
    readonly property real springMin: 3
    property real shown: level
    onLevelChanged: {
        if (meter.reduce || Math.abs(level - shown) * width < springMin) {
            settle.stop()
            shown = level
        } else {
            settle.to = level
            settle.restart()
        }
    }
    SpringAnimation { id: settle; target: meter; property: "shown"; spring: 3; damping: 0.5; epsilon: 0.002 }
    implicitHeight: barHeight
    height: barHeight

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.09)
    }
    Rectangle {
        id: fill
        height: parent.height
        radius: height / 2
        width: Math.max(meter.barHeight, meter.width * meter.shown)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(meter.color.r, meter.color.g, meter.color.b, 0.75) }
            GradientStop { position: 1; color: meter.color }
        }
        Rectangle {
            x: 2; y: 1
            width: Math.max(0, parent.width - 4)
            height: Math.max(0.35 * meter.barHeight, 1)
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.35)
        }
        // The pulse dims the fill to 0.55 and back over 1.8 s, in six steps each way: slow enough
        // to read as a pulse, few enough to leave the window still between them.
        property real pulse: meter.pulsing ? pulseClock.swing(1800) : 0
        opacity: 1 - 0.45 * Math.round(pulse * 6) / 6
        Pace {
            id: pulseClock
            rate: 8
            running: meter.pulsing
        }
    }
}
