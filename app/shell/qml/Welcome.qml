import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Greets a new user, says what the pet never does, and asks for its name.
Rectangle {
    id: root
    width: 460
    height: 540
    color: palette.window

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            spacing: 12
            Image {
                source: "image://app/icon"
                sourceSize: Qt.size(96, 96)
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                Accessible.ignored: true
            }
            Text {
                text: page.title
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: palette.windowText
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
        }
        Text {
            text: page.intro
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: palette.windowText
            Layout.fillWidth: true
        }
        ColumnLayout {
            spacing: 8
            Layout.fillWidth: true
            Text {
                text: page.neverHeading
                textFormat: Text.PlainText
                font.bold: true
                color: palette.windowText
            }
            Repeater {
                model: page.never
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Text {
                        text: "✓"
                        textFormat: Text.PlainText
                        color: page.tint
                        font.bold: true
                        Layout.alignment: Qt.AlignTop
                        Accessible.ignored: true
                    }
                    Text {
                        text: modelData
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: palette.windowText
                        Layout.fillWidth: true
                    }
                }
            }
        }
        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Text {
                text: page.nameHeading
                textFormat: Text.PlainText
                font.bold: true
                color: palette.windowText
            }
            TextField {
                id: field
                objectName: "name"
                text: page.name
                placeholderText: page.placeholder
                Accessible.name: page.nameLabel
                Layout.fillWidth: true
                onAccepted: page.finish(field.text)
            }
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Item { Layout.fillWidth: true }
            Button {
                objectName: "done"
                text: page.doneText
                highlighted: true
                onClicked: page.finish(field.text)
            }
        }
    }
    Keys.onReturnPressed: page.finish(field.text)
}
