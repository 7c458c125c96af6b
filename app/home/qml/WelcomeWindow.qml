import QtQuick
import QtQuick.Controls.Basic

// Welcome: greets a new user, says what the pet never does and what this build sends, tells a user
// who arrives at the pet's bedtime why it sleeps, and asks for its name. Built of the windows'
// shared pieces (the window's paper, glass groups, tone boxes, the accent button) in both schemes.
// The page asks for the height its texts take in the user's language (implicitHeight); the window
// grows to it as far as the screen allows, and beyond that the page scrolls above a footer that
// keeps the Done button in view.
Rectangle {
    id: root
    implicitWidth: 460
    implicitHeight: content.y + content.height + 4 + footer.height
    width: implicitWidth
    height: implicitHeight
    color: panel.look.window
    readonly property color primary: panel.look.primary
    readonly property color secondary: panel.look.secondary
    readonly property color tint: page.tint

    Flickable {
        id: scroller
        objectName: "page"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: footer.top }
        contentWidth: width
        contentHeight: content.y + content.height + 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
        // Brings an item that takes the keyboard's focus into view, moving the page no more than that.
        function reveal(item) {
            const box = item.mapToItem(content, 0, 0, item.width, item.height);
            const top = content.y + box.y - 12, bottom = content.y + box.y + box.height + 12;
            if (top < contentY) contentY = Math.max(0, top);
            else if (bottom > contentY + height) contentY = Math.min(contentHeight - height, bottom - height);
        }

        Column {
            id: content
            x: 24; y: 24
            width: root.width - 48
            spacing: 16

            Row {
                spacing: 12
                Image {
                    source: "image://app/icon"
                    sourceSize: Qt.size(96, 96)
                    width: 48; height: 48
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
                Text {
                    objectName: "title"
                    width: content.width - 60
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 20
                    font.bold: true
                    color: root.primary
                    Accessible.role: Accessible.Heading
                }
            }
            Text {
                width: content.width
                text: page.intro
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: root.primary
            }
            // At bedtime the pet is already asleep: say why, and how to wake it.
            Item {
                objectName: "bedtime"
                visible: page.bedtime.length > 0
                width: content.width
                height: visible ? bedRow.height + 16 : 0
                Glass { anchors.fill: parent; tint: "#585EB3"; radius: 10 }
                Row {
                    id: bedRow
                    x: 10; y: 8
                    spacing: 8
                    ToneBox { symbol: "moon.zzz.fill"; tone: panel.look.dark ? "#9DA2EE" : "#585EB3"; size: 22 }
                    Text {
                        width: content.width - 20 - 30
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.bedtime
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: root.primary
                    }
                }
            }
            Column {
                width: content.width
                spacing: 6
                Text {
                    x: 6
                    text: page.neverHeading
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.6
                    color: root.secondary
                    Accessible.role: Accessible.Heading
                }
                Item {
                    width: content.width
                    height: never.height + 20
                    Glass { anchors.fill: parent; tint: root.tint; radius: 12 }
                    Column {
                        id: never
                        x: 12; y: 10
                        width: parent.width - 24
                        spacing: 8
                        Repeater {
                            model: page.never
                            delegate: Row {
                                spacing: 8
                                Symbol { name: "checkmark.seal.fill"; tint: root.tint; size: 14; y: 1; Accessible.ignored: true }
                                Text {
                                    objectName: "never" + index
                                    width: never.width - 22
                                    text: modelData
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 12
                                    color: root.primary
                                }
                            }
                        }
                    }
                }
            }
            Column {
                width: content.width
                spacing: 6
                Text {
                    x: 6
                    text: page.nameHeading
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.6
                    color: root.secondary
                    Accessible.role: Accessible.Heading
                }
                TextField {
                    id: field
                    objectName: "name"
                    width: content.width
                    // The name as the profile has it; untouched, the field follows a name given
                    // elsewhere meanwhile.
                    property string loaded: ""
                    function reload() { loaded = page.name; text = loaded }
                    Component.onCompleted: reload()
                    Connections {
                        target: page
                        function onNameChanged() { if (field.text === field.loaded) field.reload() }
                    }
                    placeholderText: page.placeholder
                    font.pixelSize: 13
                    color: root.primary
                    placeholderTextColor: panel.look.tertiary
                    selectByMouse: true
                    Accessible.name: page.nameLabel
                    background: Rectangle {
                        radius: 6
                        color: panel.look.dark ? Qt.rgba(1, 1, 1, 0.06) : "white"
                        border.width: field.activeFocus ? 2 : 1
                        border.color: field.activeFocus ? panel.look.accent : Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 0.18)
                    }
                    onAccepted: page.finish(field.text)
                    onActiveFocusChanged: if (activeFocus) scroller.reveal(field)
                }
            }
        }
    }
    // The Done button's own strip: never covered by the page, which ends above it (a hairline marks
    // the edge while more of the page lies below).
    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 16 + done.height + 20
        Hairline {
            visible: !scroller.atYEnd
            anchors.top: parent.top
        }
        AccentButton {
            id: done
            objectName: "done"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 24
            anchors.bottomMargin: 20
            height: 28
            text: page.doneText
            onClicked: page.finish(field.text)
        }
    }
    Keys.onReturnPressed: page.finish(field.text)
}
