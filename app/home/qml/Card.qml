import QtQuick

// The need and game cards' look: a glass plate that rises under the pointer, a shine that sweeps
// across it once per entry, and a press that shrinks it.
Item {
    id: card
    property color tint: "gray"
    property bool enabled: true
    property alias hovering: mouse.containsMouse
    property string tip
    default property alias content: holder.data
    signal clicked()
    readonly property bool reduce: panel.look.reduceMotion
    readonly property bool pressed: mouse.pressed && card.enabled
    opacity: enabled ? 1 : 0.45
    scale: reduce ? 1 : (pressed ? 0.95 : (hovering && enabled ? 1.03 : 1))
    transform: Translate { y: !card.reduce && card.hovering && card.enabled && !card.pressed ? -1.5 : 0
        Behavior on y { enabled: !card.reduce; NumberAnimation { duration: 200; easing.type: Easing.OutBack } } }
    Behavior on scale { enabled: !card.reduce; NumberAnimation { duration: 220; easing.type: Easing.OutBack } }

    Glass {
        anchors.fill: parent
        tint: card.tint
        radius: 14
        lift: card.pressed ? 0 : (card.hovering && card.enabled ? 1 : 0)
        Behavior on lift { enabled: !card.reduce; NumberAnimation { duration: 250 } }
    }
    Item {
        id: shineBox
        anchors.fill: parent
        anchors.margins: 1
        clip: true
        visible: !card.reduce
        Rectangle {
            id: shine
            width: card.width * 0.45
            height: card.height * 1.6
            y: -card.height * 0.3
            rotation: 18
            x: -card.width * 0.6
            opacity: 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, panel.look.dark ? 0.12 : 0.35) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
        ParallelAnimation {
            id: sweep
            NumberAnimation { target: shine; property: "x"; from: -card.width * 0.6; to: card.width * 1.2; duration: 700; easing.type: Easing.OutQuad }
            SequentialAnimation {
                PropertyAction { target: shine; property: "opacity"; value: 1 }
                PauseAnimation { duration: 700 }
                PropertyAction { target: shine; property: "opacity"; value: 0 }
            }
        }
    }
    Item { id: holder; anchors.fill: parent }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: card.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onContainsMouseChanged: if (containsMouse && card.enabled && !card.reduce) sweep.restart()
        onClicked: if (card.enabled) card.clicked()
    }
    Tip { text: card.tip; shown: mouse.containsMouse && card.tip.length > 0 }
}
