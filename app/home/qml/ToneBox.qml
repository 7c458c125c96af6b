import QtQuick

// A symbol on a rounded square of its tone: the heading mark of a card's row or tile.
Rectangle {
    property string symbol
    property color tone: "gray"
    property real size: 22
    width: size
    height: size
    radius: size * 0.29
    color: Qt.rgba(tone.r, tone.g, tone.b, panel.look.dark ? 0.24 : 0.14)
    border.width: 0.75
    border.color: panel.look.dark ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(tone.r, tone.g, tone.b, 0.22)
    Accessible.ignored: true
    Symbol { anchors.centerIn: parent; name: parent.symbol; tint: parent.tone; size: Math.round(parent.size * 0.56) }
}
