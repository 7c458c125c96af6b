import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "qrc:/home/qml"

// The Feedback window: what it is about, a note, whether the app's details go along, and the
// button that fills in a mail in the user's mail application.
Rectangle {
    id: root
    width: 480
    height: 560
    color: panel.look.window
    readonly property var look: panel.look

    Keys.onEscapePressed: panel.close()
    Keys.onReturnPressed: if (look.canWrite) panel.write()

    // One column: the note's field gives up height first when long texts need it, so the bottom
    // block never covers what is above it.
    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        Row {
            spacing: 12
            Symbol { anchors.verticalCenter: parent.verticalCenter; name: "bubble.left.and.text.bubble.right"; tint: look.accent; size: 32; Accessible.ignored: true }
            Column {
                spacing: 2
                width: content.width - 44
                Text { text: qsTr("Send Feedback"); font.pixelSize: 20; font.weight: Font.DemiBold; color: look.primary }
                Text {
                    width: parent.width
                    visible: look.address.length > 0
                    text: qsTr("It goes to %1, and a person reads every one.").arg(look.address)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: look.secondary
                }
            }
        }

        Column {
            width: content.width
            spacing: 6
            Text { text: qsTr("What is it about?"); font.pixelSize: 13; font.weight: Font.DemiBold; color: look.primary }
            Repeater {
                model: look.topics
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "topic_" + index
                    width: content.width
                    height: 32
                    radius: 8
                    color: modelData.selected ? look.accent : Qt.rgba(look.primary.r, look.primary.g, look.primary.b, look.dark ? 0.08 : 0.05)
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.title
                    Accessible.checked: modelData.selected
                    Row {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Item { width: 20; height: 18; Symbol { anchors.centerIn: parent; name: modelData.symbol; tint: modelData.selected ? "white" : look.accent; size: 16 } }
                        Text {
                            width: content.width - 24 - 20 - 20 - 20
                            text: modelData.title
                            font.pixelSize: 13
                            color: modelData.selected ? "white" : look.primary
                        }
                        Rectangle {
                            width: 16; height: 16; radius: 8
                            color: modelData.selected ? "white" : "transparent"
                            border.width: modelData.selected ? 0 : 1.2
                            border.color: look.secondary
                            Text { anchors.centerIn: parent; visible: modelData.selected; text: "\u2713"; font.pixelSize: 11; font.bold: true; color: look.accent }
                        }
                    }
                    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.pick(index) }
                }
            }
        }

        Column {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 60
            Layout.maximumHeight: 102 + (paymentNote.visible ? paymentNote.height + 6 : 0)
            spacing: 6
            ScrollView {
                width: content.width
                height: parent.height - (paymentNote.visible ? paymentNote.height + 6 : 0)
                TextArea {
                    id: note
                    objectName: "note"
                    wrapMode: TextEdit.Wrap
                    placeholderText: look.prompt
                    placeholderTextColor: look.secondary
                    color: look.primary
                    font.pixelSize: 13
                    Accessible.name: qsTr("Your note")
                    Component.onCompleted: text = look.message
                    onTextChanged: panel.setMessage(text)
                    background: Rectangle {
                        radius: 6
                        color: look.dark ? Qt.rgba(1, 1, 1, 0.06) : "white"
                        border.width: note.activeFocus ? 2 : 1
                        border.color: note.activeFocus ? look.accent : Qt.rgba(look.primary.r, look.primary.g, look.primary.b, 0.18)
                    }
                }
            }
            Footnote { id: paymentNote; visible: look.paymentNote; text: qsTr("Write from the email address you bought with, so the purchase can be found.") }
        }

        Column {
            width: content.width
            spacing: 4
            Check {
                objectName: "withDetails"
                text: qsTr("Add the app's details")
                checked: look.withDetails
                onToggled: (on) => panel.setWithDetails(on)
            }
            TextEdit {
                objectName: "detailsLine"
                readOnly: true
                selectByMouse: true
                text: look.detailsLine
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                font.pixelSize: 11
                color: look.secondary
            }
            Footnote { text: qsTr("Never your name, your key or your email address.") }
        }

    Item { Layout.fillHeight: true; Layout.minimumHeight: 0 }

    Column {
        Layout.fillWidth: true
        spacing: 10
        Row {
            visible: look.noMailApp || look.noAddress
            width: parent.width
            spacing: 8
            Symbol { name: "exclamationmark.triangle.fill"; tint: look.orange; size: 14 }
            TextEdit {
                objectName: "noMailApp"
                width: parent.width - 22
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                text: look.noAddress
                      ? qsTr("This build has no feedback address, so no email is written here. Copy the text and send it to whoever gave you Pelorix.")
                      : qsTr("No email app opened. Write to %1 from any email address, or copy the text.").arg(look.address)
                font.pixelSize: 12
                color: look.orange
            }
        }
        Footnote {
            visible: !look.noMailApp && !look.noAddress
            text: qsTr("Your email app opens with this filled in. Nothing is sent until you send it there.")
        }
        Item {
            width: parent.width
            height: 30
            Footnote { anchors.verticalCenter: parent.verticalCenter; width: 160; visible: !look.canWrite; text: qsTr("Pick what it is about.") }
            Row {
                anchors.right: parent.right
                spacing: 8
                PushButton {
                    objectName: "copy"
                    visible: look.noMailApp || look.noAddress
                    enabled: look.canWrite
                    prominent: look.noAddress
                    text: look.copied ? qsTr("Copied") : qsTr("Copy the Text")
                    onClicked: panel.copyText()
                }
                PushButton { objectName: "cancel"; text: qsTr("Cancel"); onClicked: panel.close() }
                PushButton {
                    objectName: "write"
                    visible: !look.noAddress
                    text: qsTr("Write the Email")
                    enabled: look.canWrite
                    prominent: true
                    onClicked: panel.write()
                }
            }
        }
    }
    }
}
