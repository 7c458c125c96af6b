import QtQuick
import QtQuick.Controls.Basic

// A tooltip after a short rest of the pointer.
ToolTip {
    id: tip
    property bool shown: false
    visible: shown && text.length > 0
    delay: 600
    font.pixelSize: 12
    contentItem: Text {
        text: tip.text
        font: tip.font
        color: panel.look.primary
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        color: panel.look.dark ? "#2c2c30" : "#ffffff"
        border.color: Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.15)
        radius: 6
    }
}
