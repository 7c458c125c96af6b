import QtQuick
import QtQuick.Window
import Pelorix.Home

// The pet's round portrait: the accent circle with the fox mark, dimmed while the pet is not
// about, breathing while it is awake, with "z" letters while it sleeps and a badge for the rest.
Item {
    id: portrait
    property real size: 52
    // The panel's look unless the holder gives its own (the Home window's hero stage does).
    property var p: panel.look.portrait
    // Off: only the badge and the sleep letters, over a picture of the pet the holder draws itself.
    property bool drawsFace: true
    readonly property color accent: panel.look.mark
    // Whether the portrait moves now: breathing or with its sleep letters, while the panel is on screen.
    readonly property bool moving: (p.breathes && drawsFace || p.snoozes) && portrait.live
    // The clock of the breath and the letters; a holder that draws other motions beside the portrait
    // gives its own, so both move on the same ticks.
    property Pace pace: ownPace
    Pace {
        id: ownPace
        rate: 8
        running: portrait.pace === ownPace && portrait.moving
    }
    // The menu panel tells whether it is on the screen; a window that has no such word (the
    // Collection's) is on the screen while it is shown. A portrait on a page or tab not shown moves
    // nothing: its ticks would still draw the window.
    readonly property bool live: panel.onScreen !== false && portrait.visible
    width: size
    height: size
    function toGrey(c) {
        var y = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b
        var s = p.saturation
        return Qt.rgba(y + (c.r - y) * s, y + (c.g - y) * s, y + (c.b - y) * s, 1)
    }
    Item {
        id: face
        objectName: "portraitFace"
        visible: portrait.drawsFace
        anchors.fill: parent
        opacity: portrait.p.opacity
        Disc {
            anchors.fill: parent
            topColor: portrait.toGrey(Qt.tint(portrait.accent, Qt.rgba(1, 1, 1, 0.18)))
            bottomColor: portrait.toGrey(Qt.tint(portrait.accent, Qt.rgba(0, 0, 0, 0.12)))
            rimWidth: 1
            rimColor: Qt.rgba(1, 1, 1, 0.35)
        }
        Symbol { anchors.centerIn: parent; name: "FoxMark"; tint: "white"; size: portrait.size * 0.615 }
        // The breath goes from 0 to 1 and back; the scale follows it in steps of half a
        // device pixel at the rim, so the window is drawn again only when the picture changes.
        property real breath: portrait.p.breathes && portrait.drawsFace ? portrait.pace.swing(3800) : 0
        readonly property int steps: Math.max(1, Math.ceil(0.045 * portrait.size / 2 * Screen.devicePixelRatio / 0.5))
        scale: 1 + 0.045 * Math.round(breath * steps) / steps
    }
    // The sleep letters rise from the top-right corner, the largest last.
    Item {
        id: letters
        x: portrait.width - 6; y: -14
        width: 20; height: 24
        visible: portrait.p.snoozes && portrait.live
        Repeater {
            model: 3
            delegate: Text {
                id: letter
                objectName: "sleepLetter" + index
                // Each letter rises over 2.4 s of every 4.01 s, the next one 0.8 s later. Hidden (the
                // pet awake, its breath on the same clock), they rest: a hidden item that moves still
                // has its window drawn again.
                property real phase: letters.visible ? portrait.pace.rise(4010, 2400, 800 * index) : 0
                readonly property int steps: Math.max(1, Math.ceil(18 * Screen.devicePixelRatio / 0.5))
                readonly property real shown: Math.round(phase * steps) / steps
                text: "z"
                font.pixelSize: 9 + 2 * index
                font.weight: Font.Black
                color: panel.look.secondary
                x: 8 * shown
                y: parent.height - height - 18 * shown
                opacity: shown < 0.05 ? 0 : 1 - shown
            }
        }
    }
    Rectangle {
        visible: portrait.p.badge.length > 0
        x: portrait.width - width + 3; y: portrait.height - height + 3
        width: 19; height: 19; radius: 9.5
        color: panel.look.window
        Symbol {
            anchors.centerIn: parent
            name: portrait.p.badge
            tint: portrait.p.badgeColor
            size: 17
        }
    }
}
