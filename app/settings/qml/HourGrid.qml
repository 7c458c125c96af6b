import QtQuick

// Twenty-four hour buttons in two rows of twelve; each click adds or removes one hour.
Grid {
    id: grid
    property var cells: []   // [{label, spoken, on}]
    property string name
    signal toggle(int hour)
    width: parent ? parent.width : 0
    columns: 12
    rowSpacing: 4
    columnSpacing: 4
    opacity: enabled ? 1 : 0.45
    Repeater {
        model: grid.cells
        delegate: Rectangle {
            required property var modelData
            required property int index
            objectName: "hour_" + grid.name + "_" + index
            width: (grid.width - 11 * grid.columnSpacing) / 12
            height: 24
            radius: 7
            gradient: Gradient {
                GradientStop { position: 0; color: modelData.on ? Qt.lighter(panel.look.accent, 1.12) : Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.07) }
                GradientStop { position: 1; color: modelData.on ? panel.look.accent : Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.07) }
            }
            Accessible.role: Accessible.Button
            Accessible.name: modelData.spoken
            Accessible.checked: modelData.on
            Text {
                anchors.centerIn: parent
                text: modelData.label
                font.pixelSize: 11
                font.weight: modelData.on ? Font.DemiBold : Font.Normal
                color: modelData.on ? "white" : panel.look.primary
            }
            MouseArea { anchors.fill: parent; enabled: grid.enabled; onClicked: grid.toggle(index) }
        }
    }
}
