import QtQuick
import QtQuick.Controls.Basic

// Mute, volume and the volume as a percentage; letting go of the slider plays a short chirp.
Item {
    id: row
    readonly property var s: panel.look.sound
    height: 24
    Item {
        id: mute
        objectName: "mute"
        width: 22; height: 20
        anchors.verticalCenter: parent.verticalCenter
        Symbol {
            anchors.centerIn: parent
            name: row.s.symbol
            tint: row.s.dim ? panel.look.secondary : panel.look.primary
            size: 18
        }
        Accessible.name: row.s.label
        MouseArea { anchors.fill: parent; onClicked: panel.toggleSound() }
    }
    Slider {
        id: slider
        objectName: "volume"
        anchors.left: mute.right
        anchors.leftMargin: 10
        anchors.right: percent.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        from: 0; to: 1
        value: row.s.volume
        enabled: row.s.enabled
        opacity: enabled ? 1 : 0.45
        onMoved: panel.setVolume(value)
        onPressedChanged: if (!pressed) panel.volumeReleased()
        Accessible.name: row.s.volumeLabel
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.12)
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: panel.look.accent
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 16; height: 16; radius: 8
            color: panel.look.dark ? "#d8d8dc" : "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.18)
        }
    }
    Text {
        id: percent
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(34, implicitWidth)
        horizontalAlignment: Text.AlignRight
        text: row.s.percent
        font.pixelSize: 12
        color: panel.look.secondary
    }
}
