import QtQuick

// The paper card that covers the start: the icon breathing, the name, "Waking up…" and a bar that
// fills in three seconds. Its clock and colours come from the page object.
Item {
    id: root
    width: 340
    height: 380
    property real began: page.began > 0 ? page.began : Date.now()
    property real t: isNaN(page.frozen) ? 0 : page.frozen

    Timer {
        interval: 16
        repeat: true
        running: isNaN(page.frozen)
        onTriggered: root.t = (Date.now() - root.began) / 1000
    }

    Rectangle {
        anchors.fill: parent
        radius: 30
        color: page.paper
        border.color: page.rule
        border.width: 1
        clip: true
        Accessible.role: Accessible.StaticText
        Accessible.name: "Pelorix " + qsTr("Waking up…")

        Column {
            anchors.fill: parent
            Item { width: 1; height: (root.height - 156 - 22 - nameText.height - 4 - line.height - 4 - 34) / 2 }
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 156
                height: 156
                source: "image://app/icon"
                sourceSize: Qt.size(312, 312)
                smooth: true
                scale: page.breath(root.t)
                Accessible.ignored: true
            }
            Item { width: 1; height: 22 }
            Text {
                id: nameText
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Pelorix"
                textFormat: Text.PlainText
                font.pixelSize: 36
                font.bold: true
                color: page.ink
            }
            Item { width: 1; height: 4 }
            Text {
                id: line
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Waking up…")
                textFormat: Text.PlainText
                font.family: "serif"
                // Kana, Han and Hangul have no italics: a slant made up of upright letters only smears them.
                font.italic: !/[\u3040-\u30ff\u3400-\u9fff\uf900-\ufaff\uac00-\ud7af]/.test(text)
                font.pixelSize: 15
                color: page.ink2
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 34
            width: 120
            height: 4
            radius: 2
            color: page.rule
            Accessible.ignored: true
            Rectangle {
                width: parent.width * page.fill(root.t)
                height: parent.height
                radius: 2
                color: page.amber
            }
        }
    }
}
