import QtQuick

// A small capsule label.
Rectangle {
    property alias text: label.text
    property color ink: "white"
    property color fill: "gray"
    width: label.implicitWidth + 18
    height: label.implicitHeight + 6
    radius: height / 2
    color: fill
    Text {
        id: label
        anchors.centerIn: parent
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: parent.ink
        textFormat: Text.PlainText
    }
}
