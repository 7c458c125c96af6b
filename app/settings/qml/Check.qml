import QtQuick

// A check box with its label.
Row {
    id: check
    property string text
    property bool checked: false
    signal toggled(bool on)
    spacing: 8
    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checked: checked
    Rectangle {
        width: 16; height: 16; radius: 4
        anchors.verticalCenter: parent.verticalCenter
        color: check.checked ? panel.look.accent : "transparent"
        border.width: check.checked ? 0 : 1.2
        border.color: panel.look.secondary
        Text { anchors.centerIn: parent; visible: check.checked; text: "\u2713"; font.pixelSize: 11; font.bold: true; color: "white" }
    }
    Text { anchors.verticalCenter: parent.verticalCenter; text: check.text; font.pixelSize: 13; color: panel.look.primary }
    TapHandler { onTapped: check.toggled(!check.checked) }
}
