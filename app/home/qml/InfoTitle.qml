import QtQuick

// A section's title with its topic's "How it works" button beside it.
Row {
    property alias text: title.text
    property alias card: info.card
    property alias info: info
    spacing: 6
    RowTitle { id: title; anchors.verticalCenter: parent.verticalCenter }
    InfoButton { id: info; anchors.verticalCenter: parent.verticalCenter }
}
