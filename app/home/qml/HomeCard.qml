import QtQuick

// A card of the Home window: its content padded on a glass plate in the card's tone, spanning the
// width it is given, the content at the top.
Item {
    id: card
    property color tint: "gray"
    property real padding: 13
    default property alias content: holder.data
    implicitHeight: holder.childrenRect.height + 2 * padding
    // A new accent washes over the card rather than jumping.
    property color shownTint: tint
    Behavior on shownTint { enabled: !panel.look.reduceMotion; ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
    Glass { anchors.fill: parent; tint: card.shownTint; radius: 18 }
    Item {
        id: holder
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        height: card.height - 2 * card.padding
    }
}
