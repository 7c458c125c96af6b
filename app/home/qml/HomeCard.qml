import QtQuick

// A card of the Home window: its content padded on a glass plate in the card's tone, spanning the
// width it is given, the content at the top.
Item {
    id: card
    property color tint: "gray"
    property real padding: 13
    // On for a card with something on it that moves all the time.
    property bool moves: false
    default property alias content: holder.data
    implicitHeight: holder.childrenRect.height + 2 * padding
    // A new accent washes over the card rather than jumping.
    property color shownTint: tint
    Behavior on shownTint { enabled: !panel.look.reduceMotion; ColorAnimation { duration: 250; easing.type: Easing.InOutQuad } }
    // The card with the shadow its plate casts around it. A still card is drawn once into a picture
    // of its own, and the frames the window's moving parts draw show that one picture again instead
    // of drawing its plate, texts and symbols anew; the picture is redrawn only when the card changes.
    Item {
        readonly property real shadow: 14
        x: -shadow
        y: -shadow
        width: card.width + 2 * shadow
        height: card.height + 2 * shadow
        layer.enabled: !card.moves
        Glass { x: parent.shadow; y: parent.shadow; width: card.width; height: card.height; tint: card.shownTint; radius: 18 }
        Item {
            id: holder
            x: parent.shadow + card.padding
            y: parent.shadow + card.padding
            width: card.width - 2 * card.padding
            height: card.height - 2 * card.padding
        }
    }
}
