import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Says that the scene started paused and offers to start the pet, on a desktop without a tray item.
Rectangle {
    id: root
    width: 400
    height: 200
    color: palette.window
    focus: true
    Keys.onEscapePressed: page.close()
    Keys.onReturnPressed: page.resume()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Text {
            text: page.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.bold: true
            color: palette.windowText
            Layout.fillWidth: true
        }
        Text {
            text: page.explain
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: palette.windowText
            Layout.fillWidth: true
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Item { Layout.fillWidth: true }
            Button {
                objectName: "later"
                text: page.laterText
                onClicked: page.close()
            }
            Button {
                objectName: "resume"
                text: page.resumeText
                highlighted: true
                onClicked: page.resume()
            }
        }
    }
}
