import QtQuick

// The thin line between a card's rows, inset at its leading edge.
Item {
    property real inset: 0
    width: parent ? parent.width : 0
    height: 1
    Rectangle {
        x: parent.inset
        width: parent.width - parent.inset
        height: 1
        color: Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.075)
    }
}
