import QtQuick
import QtQuick.Controls.Basic

// A slider in the accent.
Slider {
    id: slider
    width: 200
    readonly property color p: panel.look.primary
    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 4
        radius: 2
        color: Qt.rgba(slider.p.r, slider.p.g, slider.p.b, 0.14)
        Rectangle { width: slider.visualPosition * parent.width; height: parent.height; radius: 2; color: panel.look.accent }
    }
    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: 18; height: 18; radius: 9
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.25)
    }
}
