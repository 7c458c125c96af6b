import QtQuick
import Pelorix.Home

// The glass card background behind its parent's content; its shadow falls outside it.
Item {
    property color tint: "gray"
    property real radius: 14
    property real lift: 0
    GlassPlate {
        anchors.fill: parent
        anchors.margins: -pad
        pad: 14
        tint: parent.tint
        radius: parent.radius
        lift: parent.lift
        dark: panel.look.dark
    }
}
