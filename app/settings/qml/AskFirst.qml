import QtQuick
import QtQuick.Controls

// A confirmation over the window: its title, what the action does, Cancel and the one action,
// written in red. Closing it any other way than through the action runs nothing.
Popup {
    id: ask
    property string title
    property string message
    property string action
    // Opens and closes with the page's state.
    property bool asking: false
    property bool answered: false
    signal confirmed()
    signal dismissed()
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 340
    modal: true
    dim: true
    padding: 18
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAskingChanged: asking ? open() : close()
    Component.onCompleted: if (asking) open()
    onAboutToShow: answered = false
    onClosed: if (!answered) dismissed()
    background: Rectangle {
        radius: 12
        color: panel.look.window
        border.width: 1
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
    }
    contentItem: Column {
        spacing: 10
        Accessible.role: Accessible.AlertMessage
        Accessible.name: ask.title
        Text {
            width: parent.width
            text: ask.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: panel.look.primary
        }
        Text {
            width: parent.width
            text: ask.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: panel.look.secondary
        }
        Item {
            width: parent.width
            height: 34
            Row {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                spacing: 8
                PushButton { objectName: ask.objectName + "_cancel"; text: qsTr("Cancel"); onClicked: ask.close() }
                PushButton {
                    objectName: ask.objectName + "_confirm"
                    text: ask.action
                    destructive: true
                    onClicked: { ask.answered = true; ask.close(); ask.confirmed() }
                }
            }
        }
    }
}
