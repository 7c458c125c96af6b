import QtQuick
import QtQuick.Controls.Basic

// A drop-down choice of a settings row, at its ideal width.
ComboBox {
    id: picker
    property var options: []
    property int chosen: -1
    signal picked(int index)
    readonly property color p: panel.look.primary
    model: options
    currentIndex: chosen
    onActivated: function(index) { picker.picked(index) }
    implicitHeight: 24
    implicitWidth: Math.max(90, measure.advanceWidth + 36)
    font.pixelSize: 12
    Accessible.name: displayText
    TextMetrics { id: measure; font: picker.font; text: { var w = ""; for (var i = 0; i < picker.options.length; ++i) if (picker.options[i].length > w.length) w = picker.options[i]; return w } }
    contentItem: Text {
        leftPadding: 8
        text: picker.displayText
        font: picker.font
        color: picker.p
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Symbol { x: picker.width - width - 8; y: (picker.height - height) / 2; name: "arrow.down"; tint: panel.look.secondary; size: 9 }
    background: Rectangle {
        radius: 6
        color: Qt.rgba(picker.p.r, picker.p.g, picker.p.b, picker.pressed ? 0.12 : 0.06)
        border.width: 1
        border.color: Qt.rgba(picker.p.r, picker.p.g, picker.p.b, 0.12)
    }
    popup.background: Rectangle { radius: 6; color: panel.look.window; border.color: Qt.rgba(picker.p.r, picker.p.g, picker.p.b, 0.15) }
    delegate: ItemDelegate {
        width: picker.width
        contentItem: Text { text: modelData; font: picker.font; color: picker.p }
        highlighted: picker.highlightedIndex === index
        background: Rectangle { color: highlighted ? Qt.rgba(panel.look.accent.r, panel.look.accent.g, panel.look.accent.b, 0.18) : "transparent" }
    }
}
