import QtQuick

// The time page: the day count with the pet, its diary line and the hours, with a button to the
// hours' settings.
Item {
    id: day
    readonly property var d: panel.look.day
    readonly property color p: panel.look.primary
    height: Math.max(texts.implicitHeight, 24)
    Symbol { id: moon; name: "moon.stars.fill"; tint: "#585EB3"; size: 18; y: 1 }
    Column {
        id: texts
        anchors.left: moon.right
        anchors.leftMargin: 10
        anchors.right: hours.left
        anchors.rightMargin: 10
        spacing: 2
        Text { width: parent.width; text: day.d.title; font.pixelSize: 13; color: panel.look.primary; wrapMode: Text.Wrap }
        Text {
            visible: day.d.diary.length > 0
            width: parent.width
            text: day.d.diary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: panel.look.secondary
        }
        Text {
            id: hoursLine
            width: parent.width
            // Too long for one line, each half takes a line of its own.
            text: hoursWhole.advanceWidth <= width ? day.d.hours : day.d.hoursApart
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: panel.look.secondary
            TextMetrics { id: hoursWhole; font: hoursLine.font; text: day.d.hours }
        }
    }
    Rectangle {
        id: hours
        anchors.right: parent.right
        opacity: day.d.buttonEnabled ? 1 : 0.4
        width: hoursText.implicitWidth + 16
        height: 22
        radius: 6
        color: Qt.rgba(day.p.r, day.p.g, day.p.b, hoursMouse.pressed ? 0.16 : 0.08)
        border.width: 1
        border.color: Qt.rgba(day.p.r, day.p.g, day.p.b, 0.1)
        Text { id: hoursText; anchors.centerIn: parent; text: day.d.button; font.pixelSize: 12; color: panel.look.primary }
        MouseArea { id: hoursMouse; anchors.fill: parent; enabled: day.d.buttonEnabled; onClicked: panel.setHours() }
    }
}
