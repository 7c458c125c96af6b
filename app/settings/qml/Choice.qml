import QtQuick
import QtQuick.Controls.Basic

// A pop-up menu of choices in the window's colours.
ComboBox {
    id: box
    width: 200
    height: 28
    font.pixelSize: 13
    readonly property color p: panel.look.primary
    background: Rectangle {
        radius: 7
        color: Qt.rgba(box.p.r, box.p.g, box.p.b, box.pressed ? 0.14 : 0.07)
        border.width: box.visualFocus ? 2 : 1
        border.color: box.visualFocus ? panel.look.accent : Qt.rgba(box.p.r, box.p.g, box.p.b, 0.1)
    }
    contentItem: Text {
        leftPadding: 10
        rightPadding: 24
        text: box.displayText
        font: box.font
        color: box.p
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Text {
        x: box.width - width - 9
        anchors.verticalCenter: parent.verticalCenter
        text: "\u2304"
        font.pixelSize: 13
        color: panel.look.secondary
    }
    delegate: ItemDelegate {
        required property int index
        required property var modelData
        width: box.width
        height: 28
        highlighted: box.highlightedIndex === index
        contentItem: Text {
            text: modelData
            font: box.font
            color: highlighted ? "white" : box.p
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { radius: 5; color: highlighted ? panel.look.accent : "transparent" }
    }
    popup.background: Rectangle {
        radius: 8
        color: panel.look.dark ? "#2c2c30" : "white"
        border.width: 1
        border.color: Qt.rgba(box.p.r, box.p.g, box.p.b, 0.15)
    }
}
