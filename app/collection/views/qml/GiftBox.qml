import QtQuick
import "qrc:/home/qml"

// A pack's gift as a drawn present: it rocks once when it comes on screen; "Open the Gift" sends
// the lid flying, the piece rises out and the box fades; then the piece's name shows.
Column {
    id: gift
    property var pack: ({})
    readonly property var look: panel.look
    readonly property bool reduce: look.reduceMotion
    readonly property bool open: pack.open === true
    readonly property bool opening: pack.opening === true
    readonly property bool shown: open || opening
    property bool wiggle: false
    spacing: 10
    Component.onCompleted: if (!open && !reduce) wiggle = true

    Item {
        id: stage
        width: gift.width
        height: 150
        transform: Rotation {
            origin.x: stage.width / 2
            origin.y: stage.height
            angle: gift.wiggle && !gift.shown ? 4 : 0
            Behavior on angle {
                enabled: !gift.reduce
                SequentialAnimation {
                    loops: 1
                    NumberAnimation { to: 4; duration: 180; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: -3; duration: 180; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 4; duration: 180; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: -3; duration: 180; easing.type: Easing.InOutQuad }
                    NumberAnimation { to: 4; duration: 180; easing.type: Easing.InOutQuad }
                }
            }
        }
        // The glow.
        RadialGlow {
            anchors.centerIn: parent
            width: 180; height: 180
            color: gift.pack.glow
            strength: gift.shown ? 0.45 : 0.25
            inner: 4
        }
        // The piece.
        Image {
            objectName: "giftPiece"
            anchors.horizontalCenter: parent.horizontalCenter
            y: (stage.height - height) / 2 - (gift.open ? 14 : (gift.opening ? 6 : 0))
            height: 96
            width: 140
            source: gift.pack.giftIcon
            fillMode: Image.PreserveAspectFit
            smooth: true; mipmap: true
            opacity: gift.shown && source != "" ? 1 : 0
            scale: gift.shown ? 1 : 0.2
            Behavior on y { enabled: !gift.reduce; SpringAnimation { spring: 2.5; damping: 0.35 } }
            Behavior on opacity { enabled: !gift.reduce; NumberAnimation { duration: 350 } }
            Behavior on scale { enabled: !gift.reduce; SpringAnimation { spring: 2.5; damping: 0.3; epsilon: 0.01 } }
        }
        // The body with its ribbon.
        Rectangle {
            objectName: "giftBody"
            anchors.horizontalCenter: parent.horizontalCenter
            y: stage.height / 2 + 38 - 31
            width: 92; height: 62; radius: 8
            opacity: gift.open ? 0 : 1
            Behavior on opacity { enabled: !gift.reduce; NumberAnimation { duration: 400 } }
            gradient: Gradient {
                GradientStop { position: 0; color: gift.pack.bright }
                GradientStop { position: 1; color: Qt.rgba(gift.pack.bright.r, gift.pack.bright.g, gift.pack.bright.b, 0.75) }
            }
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 14; height: parent.height; color: gift.pack.glow }
        }
        // The lid with its bow.
        Item {
            objectName: "giftLid"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 104; height: 22
            y: stage.height / 2 - 11 - (gift.shown ? 40 : 0)
            x: (stage.width - width) / 2 + (gift.shown ? 70 : 0)
            rotation: gift.shown ? 28 : 0
            opacity: gift.shown ? 0 : 1
            Behavior on x { enabled: !gift.reduce; SpringAnimation { spring: 2.5; damping: 0.3 } }
            Behavior on y { enabled: !gift.reduce; SpringAnimation { spring: 2.5; damping: 0.3 } }
            Behavior on rotation { enabled: !gift.reduce; NumberAnimation { duration: 500 } }
            Behavior on opacity { enabled: !gift.reduce; NumberAnimation { duration: 500 } }
            Rectangle { anchors.fill: parent; radius: 6; color: gift.pack.bright }
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 14; height: parent.height; color: gift.pack.glow }
            Symbol { anchors.horizontalCenter: parent.horizontalCenter; y: -16 - 2; name: "seal.fill"; size: 26; tint: gift.pack.glow }
        }
    }
    Text {
        visible: gift.open
        anchors.horizontalCenter: parent.horizontalCenter
        text: gift.pack.giftName
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: gift.look.primary
    }
    Text {
        visible: !gift.open
        anchors.horizontalCenter: parent.horizontalCenter
        text: panel.look.wardrobe.giftInvite
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: gift.look.primary
    }
    Rectangle {
        objectName: "openGift-" + gift.pack.id
        visible: !gift.open
        anchors.horizontalCenter: parent.horizontalCenter
        width: openText.implicitWidth + 32
        height: openText.implicitHeight + 14
        radius: height / 2
        color: gift.pack.bright
        opacity: gift.opening ? 0.5 : 1
        Text { id: openText; anchors.centerIn: parent; text: panel.look.wardrobe.openGift; font.pixelSize: 13; font.weight: Font.DemiBold; color: "white" }
        MouseArea { anchors.fill: parent; enabled: !gift.opening; cursorShape: Qt.PointingHandCursor; onClicked: panel.openGift(gift.pack.id) }
    }
}
