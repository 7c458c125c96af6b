import QtQuick
import QtQuick.Controls.Basic
import "qrc:/home/qml"

// The Collection window (its characters grid and its wardrobe tab) or, with `panel.wardrobeOnly`,
// the Wardrobe window. Everything it shows comes from `panel.look`; everything it does goes through
// `panel`.
Rectangle {
    id: root
    readonly property var look: panel.look
    readonly property bool dark: look.dark
    readonly property color primary: look.primary
    readonly property color secondary: look.secondary
    readonly property bool wardrobeOnly: panel.wardrobeOnly
    readonly property bool onWardrobe: wardrobeOnly || look.tab === "wardrobe"
    function faint(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    width: wardrobeOnly ? 860 : 920
    height: wardrobeOnly ? 640 : 680
    color: look.window

    // The accent's glow at the top.
    Rectangle {
        width: parent.width
        height: 220
        gradient: Gradient {
            GradientStop { position: 0; color: root.faint(look.mark, root.dark ? 0.22 : 0.14) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    // ---------------------------------------------------------------- the header
    Item {
        id: header
        visible: !look.naming
        x: 24
        y: 24
        width: root.width - 48
        height: 46
        Rectangle {
            id: iconBox
            width: 38; height: 38; radius: 11
            anchors.verticalCenter: parent.verticalCenter
            readonly property color tone: root.wardrobeOnly ? look.wardrobe.blue : look.exp
            color: root.faint(tone, root.dark ? 0.24 : 0.14)
            border.width: 0.75
            border.color: root.faint(tone, 0.3)
            Symbol { anchors.centerIn: parent; name: root.wardrobeOnly ? "tshirt.fill" : "square.grid.2x2.fill"; tint: iconBox.tone; size: 18 }
        }
        Column {
            anchors.left: iconBox.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text { text: root.wardrobeOnly ? look.wardrobe.title : look.title; font.pixelSize: 20; font.bold: true; color: root.primary }
            Text { text: root.wardrobeOnly ? look.wardrobe.subtitle : look.subtitle; font.pixelSize: 13; color: root.secondary }
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            visible: !root.wardrobeOnly
            // The desktop badge.
            Item {
                width: badge.width + 20
                height: badge.height + 12
                anchors.verticalCenter: parent.verticalCenter
                Glass { anchors.fill: parent; tint: look.accent; radius: 10 }
                Row {
                    id: badge
                    anchors.centerIn: parent
                    spacing: 6
                    Rectangle { width: 7; height: 7; radius: 3.5; color: look.mark; anchors.verticalCenter: parent.verticalCenter }
                    Text { objectName: "desktopBadge"; text: look.desktopName; font.pixelSize: 13; font.weight: Font.DemiBold; color: root.primary }
                    Text { text: look.onDesktop; font.pixelSize: 11; color: root.secondary; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            // The tabs.
            Rectangle {
                visible: look.tabsShown
                anchors.verticalCenter: parent.verticalCenter
                width: tabs.width + 4
                height: tabs.height + 4
                radius: 7
                color: root.faint(root.primary, 0.07)
                Row {
                    id: tabs
                    x: 2; y: 2
                    Repeater {
                        model: [{ id: "characters", title: look.tabCharacters }, { id: "wardrobe", title: look.tabWardrobe }]
                        delegate: Rectangle {
                            objectName: "tab-" + modelData.id
                            readonly property bool on: look.tab === modelData.id
                            width: tabText.implicitWidth + 22
                            height: tabText.implicitHeight + 8
                            radius: 5
                            color: on ? (root.dark ? "#5A5A60" : "white") : "transparent"
                            Text { id: tabText; anchors.centerIn: parent; text: modelData.title; font.pixelSize: 13; font.weight: parent.on ? Font.DemiBold : Font.Normal; color: root.primary }
                            MouseArea { anchors.fill: parent; onClicked: panel.showTab(modelData.id) }
                        }
                    }
                }
            }
        }
    }

    // ---------------------------------------------------------------- the content
    Flickable {
        id: scroller
        objectName: "scroller"
        visible: !look.naming
        anchors.fill: parent
        anchors.topMargin: 24 + 46 + 12
        contentHeight: body.height + 34
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Item {
            id: body
            x: 24
            y: root.wardrobeOnly ? 8 : 10
            width: root.width - 48
            height: root.onWardrobe ? wardrobe.height : grid.height
            Grid {
                id: grid
                visible: !root.onWardrobe
                readonly property int cols: Math.max(1, Math.floor((body.width + 20) / (264 + 20)))
                readonly property real cell: Math.min(310, (body.width - (cols - 1) * 20) / cols)
                columns: cols
                columnSpacing: 20
                rowSpacing: 22
                Repeater {
                    model: look.cards
                    delegate: CharacterCard {
                        width: grid.cell
                        c: modelData
                        onTake: function (line) { panel.take(line) }
                    }
                }
            }
            WardrobeContent {
                id: wardrobe
                visible: root.onWardrobe
                width: body.width
            }
        }
    }

    // ---------------------------------------------------------------- the naming form
    Item {
        id: form
        visible: look.naming
        anchors.fill: parent
        anchors.margins: 24
        onVisibleChanged: if (visible) { field.text = ""; field.forceActiveFocus() }
        function finish() {
            if (panel.canFinish(field.text)) panel.finishName(field.text)
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            spacing: 14
            Item {
                width: parent.width
                height: 200
                RadialGlow {
                    anchors.centerIn: parent
                    width: 280; height: 280
                    color: "#F08A3C"
                    strength: 0.35
                    inner: 10
                }
                Image { anchors.fill: parent; source: look.hatchling; fillMode: Image.PreserveAspectFit; smooth: true; mipmap: true }
            }
            Text { anchors.horizontalCenter: parent.horizontalCenter; text: look.nameTitle; font.pixelSize: 22; font.bold: true; color: root.primary }
            TextField {
                id: field
                objectName: "nameField"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 280
                placeholderText: look.namePrompt
                Accessible.name: look.nameLabel
                color: root.primary
                placeholderTextColor: root.secondary
                background: Rectangle { radius: 6; color: root.dark ? "#2C2C30" : "white"; border.width: 1; border.color: root.faint(root.primary, 0.25) }
                // The field keeps at most 24 characters as people count them.
                onTextChanged: {
                    var kept = panel.keptName(text)
                    if (kept !== text) text = kept
                }
                onAccepted: form.finish()
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: look.nameNote
                font.pixelSize: 13
                color: root.secondary
            }
        }
        Item {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 32
            Button { objectName: "cancelName"; text: look.cancel; anchors.left: parent.left; onClicked: panel.cancelName() }
            Button {
                objectName: "nameIt"
                text: look.nameIt
                anchors.right: parent.right
                enabled: panel.canFinish(field.text)
                highlighted: true
                onClicked: form.finish()
            }
        }
        Shortcut { sequence: "Escape"; enabled: form.visible; onActivated: panel.cancelName() }
    }
}
