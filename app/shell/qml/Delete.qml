import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Confirms Delete Everything, then reports what could not be deleted.
Rectangle {
    id: root
    width: 420
    height: 270
    color: palette.window
    focus: true
    Keys.onEscapePressed: if (!page.ran) page.close()
    Keys.onReturnPressed: if (page.ran) page.close()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Text {
            text: page.ran ? page.outcome : page.ask
            textFormat: Text.PlainText
            font.bold: true
            color: palette.windowText
        }
        Text {
            visible: !page.ran || page.footnote.length > 0
            text: page.ran ? page.footnote : page.explain
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: page.ran ? 11 : 13
            color: palette.windowText
            Layout.fillWidth: true
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancel"
                visible: !page.ran
                text: page.cancelText
                onClicked: page.close()
            }
            Button {
                objectName: "confirm"
                visible: !page.ran
                text: page.confirmText
                palette.buttonText: "#c0392b"
                onClicked: page.confirm()
            }
            Button {
                objectName: "close"
                visible: page.ran
                text: page.closeText
                highlighted: true
                onClicked: page.close()
            }
        }
    }
}
