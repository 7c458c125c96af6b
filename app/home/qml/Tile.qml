import QtQuick

// A square tile of the action row: a symbol over a word, lit in the accent while its action holds.
Item {
    id: tile
    property var tile: ({})
    signal clicked()
    readonly property bool on: tile.on === true
    readonly property bool usable: tile.enabled === true
    readonly property bool reduce: panel.look.reduceMotion
    width: 72
    height: 54
    opacity: usable ? 1 : 0.4
    scale: reduce ? 1 : (mouse.pressed && usable ? 0.93 : (mouse.containsMouse && usable ? 1.03 : 1))
    Behavior on scale { enabled: !tile.reduce; NumberAnimation { duration: 220; easing.type: Easing.OutBack } }
    Rectangle {
        anchors.fill: parent
        radius: 12
        readonly property color p: panel.look.primary
        color: tile.on ? Qt.rgba(panel.look.accent.r, panel.look.accent.g, panel.look.accent.b, 0.18)
                       : Qt.rgba(p.r, p.g, p.b, mouse.containsMouse && tile.usable ? 0.11 : 0.055)
        border.width: tile.on || (mouse.containsMouse && tile.usable) ? 1 : 0
        border.color: tile.on ? Qt.rgba(panel.look.accent.r, panel.look.accent.g, panel.look.accent.b, 0.45)
                              : Qt.rgba(p.r, p.g, p.b, 0.1)
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 4
        spacing: 4
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: tile.tile.symbol || ""
            tint: tile.on ? panel.look.accent : panel.look.primary
            size: 18
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.tile.label || ""
            font.pixelSize: 11
            font.weight: Font.Medium
            color: tile.on ? panel.look.accent : panel.look.primary
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            elide: Text.ElideRight
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: if (tile.usable) tile.clicked()
    }
}
