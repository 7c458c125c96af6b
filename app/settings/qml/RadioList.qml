import QtQuick

// A radio group: one line per choice, the chosen one marked.
Column {
    id: list
    property var choices: []   // [{id, name, selected}]
    property string name
    signal picked(string id)
    spacing: 4
    Repeater {
        model: list.choices
        delegate: Row {
            required property var modelData
            objectName: "radio_" + list.name + "_" + modelData.id
            spacing: 8
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.name
            Accessible.checked: modelData.selected
            Rectangle {
                width: 16; height: 16; radius: 8
                anchors.verticalCenter: parent.verticalCenter
                color: modelData.selected ? panel.look.accent : "transparent"
                border.width: modelData.selected ? 0 : 1.2
                border.color: panel.look.tertiary
                Rectangle { anchors.centerIn: parent; width: 6; height: 6; radius: 3; color: "white"; visible: modelData.selected }
            }
            Text {
                text: modelData.name
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: panel.look.primary
            }
            MouseArea { width: 200; height: 18; onClicked: list.picked(modelData.id) }
        }
    }
}
