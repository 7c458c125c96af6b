import QtQuick

// The temperatures over a weather card's sky: the place and the temperature now on the left, the
// felt temperature and the day's high and low on the right, white over a darkening at the bottom.
Item {
    id: readout
    objectName: "weatherReadout"
    property var r: ({})
    visible: !!r.shown
    Accessible.role: Accessible.StaticText
    Accessible.name: r.spoken || ""
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.28) }
        }
    }
    Column {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        spacing: 0
        Text {
            visible: !!readout.r.place
            text: readout.r.place || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            width: Math.min(implicitWidth, readout.width * 0.55)
            font.pixelSize: 12; font.weight: Font.DemiBold
            color: "white"; style: Text.Raised; styleColor: Qt.rgba(0, 0, 0, 0.4)
        }
        Text {
            visible: !!readout.r.hasReading
            text: readout.r.now || ""
            textFormat: Text.PlainText
            font.pixelSize: 30; font.weight: Font.Medium
            color: "white"; style: Text.Raised; styleColor: Qt.rgba(0, 0, 0, 0.4)
        }
    }
    Column {
        visible: !!readout.r.hasReading
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 11
        spacing: 2
        Text {
            anchors.right: parent.right
            text: readout.r.feels || ""
            textFormat: Text.PlainText
            font.pixelSize: 11; font.weight: Font.Medium
            color: "white"; style: Text.Raised; styleColor: Qt.rgba(0, 0, 0, 0.4)
        }
        Row {
            anchors.right: parent.right
            spacing: 6
            Repeater {
                model: [["arrow.up", readout.r.high || ""], ["arrow.down", readout.r.low || ""]]
                delegate: Row {
                    spacing: 1
                    Symbol { anchors.verticalCenter: parent.verticalCenter; name: modelData[0]; tint: "white"; size: 9 }
                    Text {
                        text: modelData[1]
                        textFormat: Text.PlainText
                        font.pixelSize: 11; font.weight: Font.Medium
                        color: "white"; style: Text.Raised; styleColor: Qt.rgba(0, 0, 0, 0.4)
                    }
                }
            }
        }
    }
}
