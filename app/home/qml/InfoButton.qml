import QtQuick
import QtQuick.Controls
import Pelorix.Home

// The round "How it works" button: resting the pointer on it shows its topic's card after a short
// wait, a click pins the card open (and a second click closes it). The rule is the model's.
Item {
    id: button
    property var card: ({})
    readonly property alias hovering: state.hovering
    readonly property alias pinned: state.pinned
    readonly property alias shown: state.shown
    InfoButtonModel { id: state; objectName: "infoState" }
    readonly property color tint: card.tone !== undefined ? card.tone : panel.look.secondary
    width: 16
    height: 16
    scale: hovering || shown ? 1.12 : 1
    Behavior on scale { enabled: !panel.look.reduceMotion; NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }

    Accessible.role: Accessible.Button
    Accessible.name: card.label !== undefined ? card.label : ""
    Accessible.description: card.title !== undefined ? card.title : ""

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, panel.look.dark ? 1 : (button.hovering || button.shown ? 0.22 : 0.12))
        border.width: panel.look.dark ? 0 : 0.75
        border.color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.25)
        Text {
            anchors.centerIn: parent
            text: "i"
            font.pixelSize: 10
            font.bold: true
            font.family: "serif"
            color: panel.look.dark ? "white" : button.tint
        }
    }

    MouseArea {
        objectName: "infoArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: state.enter()
        onExited: state.leave()
        onClicked: state.click()
    }

    Popup {
        id: cardPopup
        objectName: "infoCard"
        visible: button.shown
        // Above the button when the window ends before the card would (a row at the panel's foot).
        y: button.mapToItem(null, 0, button.height + 4).y + implicitHeight > button.Window.height
           ? -implicitHeight - 4 : button.height + 4
        x: Math.min(0, (button.parent ? button.parent.width : 300) - 260 - button.x)
        width: 260
        padding: 14
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        // Escape or a press outside: closed and let go, whatever the pointer does.
        onClosed: if (state.shown) state.dismissed()
        background: Rectangle {
            radius: 10
            color: panel.look.window
            border.width: 1
            border.color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
        }
        contentItem: Column {
            spacing: 10
            Row {
                spacing: 8
                Rectangle {
                    width: 24; height: 24; radius: 6
                    color: Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.18)
                    Symbol { anchors.centerIn: parent; name: button.card.symbol !== undefined ? button.card.symbol : ""; tint: button.tint; size: 14 }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.card.title !== undefined ? button.card.title : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: panel.look.primary
                }
            }
            Repeater {
                model: button.card.rows !== undefined ? button.card.rows : []
                delegate: Row {
                    required property var modelData
                    spacing: 8
                    Symbol { width: 16; name: modelData.symbol; tint: button.tint; size: 12 }
                    Text {
                        width: 232 - 24
                        text: modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 12
                        color: panel.look.primary
                    }
                }
            }
        }
    }
}
