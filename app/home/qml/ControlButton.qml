import QtQuick

// A desktop control of the Home window's masthead: a symbol and a word, lit in the accent while its
// action holds, faintly lifted under the pointer.
Item {
    id: button
    property var tile: ({})
    signal clicked()
    readonly property bool on: tile.on === true
    readonly property bool usable: tile.enabled === true
    readonly property bool hovering: mouse.containsMouse && usable
    readonly property color p: panel.look.primary
    readonly property color a: panel.look.accent
    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 12
    opacity: usable ? 1 : 0.4
    scale: hovering && !panel.look.reduceMotion ? 1.02 : 1
    Behavior on scale { enabled: !panel.look.reduceMotion; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: tile.label || ""
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: button.on ? Qt.rgba(button.a.r, button.a.g, button.a.b, 0.18) : Qt.rgba(button.p.r, button.p.g, button.p.b, button.hovering ? 0.1 : 0.055)
        border.width: button.on || button.hovering ? 0.75 : 0
        border.color: button.on ? Qt.rgba(button.a.r, button.a.g, button.a.b, 0.4) : Qt.rgba(button.p.r, button.p.g, button.p.b, 0.1)
    }
    Row {
        id: label
        anchors.centerIn: parent
        spacing: 5
        Symbol { anchors.verticalCenter: parent.verticalCenter; name: button.tile.symbol || ""; tint: button.on ? button.a : button.p; size: 13 }
        Text { anchors.verticalCenter: parent.verticalCenter; text: button.tile.label || ""; font.pixelSize: 12; font.weight: Font.DemiBold; color: button.on ? button.a : button.p }
    }
    MouseArea { id: mouse; anchors.fill: parent; hoverEnabled: true; onClicked: if (button.usable) button.clicked() }
}
