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
    // The level springs to a new value; a new width of the bar itself is followed at once.
    property real shown: Math.max(0, Math.min(1, fraction || 0))
    Behavior on shown { enabled: !meter.reduce; SpringAnimation { spring: 3; damping: 0.5; epsilon: 0.002 } }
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
