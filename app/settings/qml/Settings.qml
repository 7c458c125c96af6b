import QtQuick
import QtQuick.Controls.Basic
import "qrc:/home/qml"

// The Settings window: a header naming the pet, the tab chips, and the chosen tab's page.
Rectangle {
    id: root
    width: 580
    height: 680
    color: panel.look.window
    readonly property var look: panel.look

    // The name field's edit ends when the window closes.
    function leaving() { root.forceActiveFocus() }

    // The accent's glow across the top.
    Rectangle {
        width: parent.width
        height: 240
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(look.accent.r, look.accent.g, look.accent.b, look.dark ? 0.26 : 0.14) }
            GradientStop { position: 1; color: Qt.rgba(look.accent.r, look.accent.g, look.accent.b, 0) }
        }
    }

    Column {
        id: top
        x: 20; y: 16
        width: parent.width - 40
        spacing: 14
        Row {
            spacing: 12
            Rectangle {
                width: 40; height: 40; radius: 20
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.lighter(look.mark, 1.18) }
                    GradientStop { position: 1; color: Qt.darker(look.mark, 1.12) }
                }
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.35)
                Accessible.ignored: true
                Symbol { anchors.centerIn: parent; name: "FoxMark"; tint: "white"; size: 24 }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: look.name + ", " + qsTr("Settings")
                Text {
                    objectName: "headerName"
                    text: look.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, top.width - 60)
                    font.pixelSize: 17
                    font.bold: true
                    color: look.primary
                }
                Text { text: qsTr("Settings"); font.pixelSize: 13; color: look.secondary }
            }
        }
        TabChips { width: top.width }
    }

    Flickable {
        id: scroller
        objectName: "page"
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: loader.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }
        Loader {
            id: loader
            objectName: "pageLoader"
            x: 20
            width: scroller.width - 40
            sourceComponent: ({ pet: petTab, time: timeTab, characters: charactersTab, wardrobe: wardrobeTab,
                               profile: profileTab, together: togetherTab, about: aboutTab, history: historyTab,
                               help: helpTab })[look.page]
            onSourceComponentChanged: { scroller.contentY = 0; fade.restart() }
            NumberAnimation { id: fade; target: loader; property: "opacity"; from: 0; to: 1; duration: look.reduceMotion ? 0 : 160 }
        }
    }

    // ---------------------------------------------------------------- Pet
    Component {
        id: petTab
        Column {
            spacing: 16
            SettingsGroup {
                tone: "#B5623E"
                SettingRow {
                    symbol: "pencil"; tone: look.dark ? "#E69C7C" : "#B5623E"
                    Labelled { label: qsTr("Name"); NameField { objectName: "nameField"; field: "pet"; owner: look.nameOwner; placeholderText: qsTr("Your pet's name") } }
                }
                SettingRow {
                    symbol: "arrow.up.left.and.arrow.down.right"; tone: look.dark ? "#77B6EC" : "#3276B0"
                    Labelled { label: qsTr("Size"); Segments { name: "size"; filled: true; options: look.sizes.map(s => s.title); chosen: look.sizes.findIndex(s => s.selected); onPicked: (i) => panel.setSize(i) } }
                }
                SettingRow {
                    symbol: "hare.fill"; tone: look.dark ? "#9CC273" : "#5B7D38"
                    Labelled { label: qsTr("Walking Speed"); Segments { name: "pace"; filled: true; options: look.paces.map(s => s.title); chosen: look.paces.findIndex(s => s.selected); onPicked: (i) => panel.setPace(i) } }
                }
            }
            SettingsGroup {
                title: qsTr("Behaviour"); tone: "#B5623E"
                SettingRow {
                    symbol: "speaker.wave.3.fill"; tone: look.dark ? "#C99CDD" : "#8D56A3"
                    RowSwitch { height: 26; key: "sound"; label: qsTr("Plays sounds"); checked: look.switches.sound; onToggled: (on) => panel.setSwitch(key, on) }
                }
                // Without an audio output the switch changes nothing that can be heard: say so.
                Footnote { objectName: "soundNote"; visible: look.soundNote.length > 0; text: look.soundNote }
                SettingRow {
                    symbol: "slider.horizontal.3"; tone: look.dark ? "#C99CDD" : "#8D56A3"
                    enabled: look.switches.sound
                    Labelled {
                        label: qsTr("Volume")
                        VolumeSlider {
                            objectName: "volume"
                            from: 0; to: 1
                            value: look.volume
                            Accessible.name: qsTr("Volume")
                            onMoved: panel.setVolume(value)
                            onPressedChanged: if (!pressed) panel.volumeReleased()
                        }
                    }
                }
                SettingRow {
                    symbol: "figure.walk"; tone: look.dark ? "#9CC273" : "#5B7D38"
                    RowSwitch { height: 26; key: "wander"; label: qsTr("Walks about by itself"); checked: look.switches.wander; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { visible: look.reduceNote; text: qsTr("Reduce Motion is on, so it stays in place.") }
                }
                SettingRow {
                    symbol: "moon.zzz.fill"; tone: look.dark ? "#9DA2EE" : "#585EB3"
                    RowSwitch { height: 26; key: "sleepWhenIdle"; label: qsTr("Sleeps when the computer is idle"); checked: look.switches.sleepWhenIdle; onToggled: (on) => panel.setSwitch(key, on) }
                }
                SettingRow {
                    symbol: "rectangle.inset.filled"; tone: look.dark ? "#77B6EC" : "#3276B0"
                    RowSwitch { height: 26; key: "overFullScreen"; label: qsTr("Shows over full-screen apps"); checked: look.switches.overFullScreen; onToggled: (on) => panel.setSwitch(key, on) }
                }
                SettingRow {
                    symbol: "power"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                    RowSwitch { height: 26; key: "launchAtLogin"; label: qsTr("Opens at login"); checked: look.switches.launchAtLogin; onToggled: (on) => panel.setSwitch(key, on) }
                }
            }
            SettingsGroup {
                title: qsTr("Notifications"); tone: look.dark ? "#E2BC62" : "#A6781E"
                SettingRow {
                    symbol: "bell.badge.fill"; tone: look.dark ? "#E2BC62" : "#A6781E"
                    RowSwitch { height: 26; key: "notifications"; label: qsTr("Tell me when a need is low"); checked: look.switches.notifications; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { text: qsTr("A notification when your pet is hungry, sleepy, bored, tired, needs the toilet or a bath. It shows through your desktop's notifications.") }
                    Footnote { visible: look.notificationsDenied; text: qsTr("Your desktop is not showing notifications: no notification service answered.") }
                }
            }
            SettingsGroup {
                title: qsTr("Weather"); tone: look.dark ? "#77B6EC" : "#3276B0"
                SettingRow {
                    symbol: "cloud.sun.fill"; tone: look.dark ? "#77B6EC" : "#3276B0"
                    Item {
                        width: parent.width; height: 20; visible: look.weatherCredit.length > 0
                        Text {
                            anchors.right: parent.right
                            objectName: "weatherCredit"
                            text: qsTr("Data sources")
                            font.pixelSize: 12
                            color: look.accent
                            font.underline: creditMouse.containsMouse
                            MouseArea { id: creditMouse; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: panel.openLink(look.weatherCredit) }
                        }
                    }
                    Footnote { text: qsTr("Up to three times a day the relay finds your area from your internet address and asks a weather service; your computer sends no location. Your pet says how the day will go, and the scene follows the weather.") }
                }
            }
        }
    }

    // ---------------------------------------------------------------- Time
    Component {
        id: timeTab
        Column {
            spacing: 16
            SettingsGroup {
                title: qsTr("Bedtime"); tone: look.dark ? "#9DA2EE" : "#585EB3"
                SettingRow {
                    symbol: "bed.double.fill"; tone: look.dark ? "#9DA2EE" : "#585EB3"
                    RowSwitch { height: 26; key: "bedtimeOn"; label: qsTr("Goes to bed at bedtime"); checked: look.switches.bedtimeOn; onToggled: (on) => panel.setSwitch(key, on) }
                    HourGrid { name: "bedtime"; cells: look.bedCells; enabled: look.switches.bedtimeOn; onToggle: (h) => panel.toggleHour("bedtime", h) }
                    Footnote { objectName: "bedSummary"; text: look.bedSummary; color: look.primary }
                    Footnote { text: qsTr("In the hours you pick, your pet goes to bed by itself when nothing is happening and sleeps until you wake it. Woken, it grumbles for a moment.") }
                }
            }
            SettingsGroup {
                title: qsTr("Quiet Hours"); tone: look.dark ? "#9DA2EE" : "#585EB3"
                SettingRow {
                    symbol: "speaker.wave.1.fill"; tone: look.dark ? "#C99CDD" : "#8D56A3"
                    RowSwitch { height: 26; key: "quietOn"; label: qsTr("Quiet hours"); checked: look.switches.quietOn; onToggled: (on) => panel.setSwitch(key, on) }
                    HourGrid { name: "quiet"; cells: look.quietCells; enabled: look.switches.quietOn; onToggle: (h) => panel.toggleHour("quiet", h) }
                    Footnote { objectName: "quietSummary"; text: look.quietSummary; color: look.primary }
                    Footnote { text: qsTr("In the hours you pick, your pet's sounds play softer.") }
                }
            }
            SettingsGroup {
                title: qsTr("Seasons"); tone: look.dark ? "#9CC273" : "#5B7D38"
                SettingRow {
                    symbol: "leaf.fill"; tone: look.dark ? "#9CC273" : "#5B7D38"
                    Labelled {
                        label: qsTr("Seasons")
                        Choice {
                            objectName: "seasons"
                            width: 210
                            model: look.seasons.map(s => s.title)
                            currentIndex: look.seasons.findIndex(s => s.selected)
                            Accessible.name: qsTr("Seasons")
                            onActivated: (i) => panel.setSeasons(i)
                        }
                    }
                    Footnote { text: qsTr("Your pet feels the cold in winter and the heat in summer. By your region, it guesses your half of the world from your system's region setting.") }
                }
            }
        }
    }

    // ---------------------------------------------------------------- Characters
    Component {
        id: charactersTab
        Column {
            spacing: 16
            SettingsGroup {
                visible: look.fellBack; tone: look.dark ? "#F0766C" : "#C0392B"
                SettingRow {
                    symbol: "exclamationmark.triangle.fill"; tone: look.dark ? "#F0766C" : "#C0392B"
                    Footnote { text: qsTr("The character you picked is no longer offered, so the fox is back."); color: look.primary }
                }
            }
            Repeater {
                model: look.packs
                delegate: SettingsGroup {
                    required property var modelData
                    title: modelData.title; tone: look.dark ? "#C99CDD" : "#8D56A3"
                    SettingRow {
                        symbol: "theatermasks.fill"; tone: look.dark ? "#C99CDD" : "#8D56A3"
                        Labelled { label: qsTr("Character"); RadioList { name: modelData.id; choices: modelData.choices; onPicked: (id) => panel.choose(id) } }
                    }
                }
            }
            SettingsGroup {
                visible: !!look.stages
                title: look.stages ? look.stages.title : ""; tone: look.dark ? "#E69C7C" : "#B5623E"
                SettingRow {
                    symbol: "chart.line.uptrend.xyaxis"; tone: look.dark ? "#E69C7C" : "#B5623E"
                    Labelled { label: qsTr("Stage"); RadioList { name: "stage"; choices: look.stages ? look.stages.choices : []; onPicked: (id) => panel.setStage(id) } }
                    Footnote { text: qsTr("The dragon grows with care: a few days of it make a young dragon, about three weeks more an adult, about a month more an elder on four legs. A stage it has reached can be picked again.") }
                }
            }
            SettingsGroup {
                visible: look.collection.shown
                title: look.collection.title; tone: look.collection.color
                SettingRow {
                    symbol: "square.grid.2x2.fill"; tone: look.collection.color
                    Item {
                        width: parent.width
                        height: Math.max(collectionWords.height, openCollection.height)
                        Column {
                            id: collectionWords
                            anchors.left: parent.left; anchors.right: openCollection.left; anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Accessible.role: Accessible.StaticText
                            Accessible.name: look.collection.title + (look.collection.locked ? ". " + look.collection.lockedNote : "")
                            Text { text: look.collection.title; font.pixelSize: 13; font.weight: Font.Medium; color: look.primary; Accessible.ignored: true }
                            Text {
                                visible: look.collection.locked
                                width: parent.width; wrapMode: Text.Wrap
                                text: look.collection.lockedNote; font.pixelSize: 12; color: look.secondary; Accessible.ignored: true
                            }
                        }
                        PushButton {
                            id: openCollection
                            objectName: "openCollection"
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            prominent: true; text: look.collection.open
                            onClicked: panel.openCollection()
                        }
                    }
                }
            }
            Footnote { text: qsTr("Characters come in packs. A licensed pack is offered until its licence ends.") }
        }
    }

    // ---------------------------------------------------------------- Wardrobe
    Component {
        id: wardrobeTab
        Column {
            spacing: 16
            SettingsGroup {
                tone: look.dark ? "#77B6EC" : "#3276B0"
                Repeater {
                    model: look.wardrobeRows
                    delegate: SettingRow {
                        required property var modelData
                        symbol: "tshirt.fill"; tone: look.dark ? "#77B6EC" : "#3276B0"
                        Labelled {
                            label: modelData.title
                            Choice {
                                objectName: "wear_" + modelData.slot
                                width: 200
                                model: modelData.names
                                currentIndex: modelData.current
                                Accessible.name: modelData.title
                                onActivated: (i) => panel.wear(modelData.slot, modelData.ids[i])
                            }
                        }
                    }
                }
            }
            SettingsGroup {
                title: qsTr("Wardrobe"); tone: look.dark ? "#77B6EC" : "#3276B0"
                SettingRow {
                    symbol: "sparkles"; tone: look.dark ? "#77B6EC" : "#3276B0"
                    Item {
                        width: parent.width
                        height: Math.max(fitsNote.implicitHeight, openWardrobe.height)
                        Footnote {
                            id: fitsNote
                            anchors.left: parent.left; anchors.right: openWardrobe.left; anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Every item fits every character.")
                        }
                        PushButton {
                            id: openWardrobe
                            objectName: "openWardrobe"
                            anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                            prominent: true; text: qsTr("Open Wardrobe…")
                            onClicked: panel.openWardrobe()
                        }
                    }
                }
            }
        }
    }

    // ---------------------------------------------------------------- Profile
    Component {
        id: profileTab
        Column {
            spacing: 16
            SettingsGroup {
                title: qsTr("You"); tone: look.dark ? "#5CC6BE" : "#2B827C"
                SettingRow {
                    symbol: "person.fill"; tone: look.dark ? "#5CC6BE" : "#2B827C"
                    Labelled { label: qsTr("Nickname"); NameField { objectName: "nicknameField"; field: "nickname"; placeholderText: qsTr("Your nickname") } }
                    Footnote { text: qsTr("When you are paired, your friend sees it, with your pet's name, character and colour, the app's version, and whether your pet is awake. Nothing else about you is sent.") }
                }
            }
            SettingsGroup {
                title: qsTr("Colour"); tone: look.dark ? "#5CC6BE" : "#2B827C"
                SettingRow {
                    symbol: "paintpalette.fill"; tone: look.dark ? "#C99CDD" : "#8D56A3"
                    Row {
                        spacing: 10
                        Repeater {
                            model: look.swatches
                            delegate: Item {
                                required property var modelData
                                required property int index
                                objectName: "swatch_" + index
                                width: 30; height: 30
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: modelData.name
                                Accessible.checked: modelData.selected
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 15
                                    color: "transparent"
                                    border.width: 2
                                    border.color: modelData.selected ? Qt.rgba(look.primary.r, look.primary.g, look.primary.b, 0.7) : "transparent"
                                }
                                Rectangle {
                                    anchors.centerIn: parent
                                    width: 24; height: 24; radius: 12
                                    gradient: Gradient {
                                        GradientStop { position: 0; color: Qt.lighter(modelData.color, 1.12) }
                                        GradientStop { position: 1; color: modelData.color }
                                    }
                                    border.width: 0.5
                                    border.color: Qt.rgba(1, 1, 1, 0.5)
                                }
                                MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.setAccent(index) }
                            }
                        }
                    }
                }
            }
            SettingsGroup {
                title: qsTr("Account"); tone: look.dark ? "#5CC6BE" : "#2B827C"
                SettingRow {
                    symbol: "person.badge.key.fill"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                    Item {
                        width: parent.width; height: 28
                        Footnote { anchors.verticalCenter: parent.verticalCenter; width: parent.width - 100; text: qsTr("Signing in comes in a later version.") }
                        PushButton { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: qsTr("Sign In"); enabled: false }
                    }
                }
            }
            SettingsGroup {
                title: qsTr("Your data"); tone: look.dark ? "#F0766C" : "#C0392B"
                SettingRow {
                    symbol: "internaldrive.fill"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                    Footnote { text: qsTr("Your profile and settings are kept in the app's own folder on this computer.") }
                    Footnote { text: qsTr("It also keeps the day your pet moved in, the time you last saw it, and one line for each day: how often you petted it or gave it a treat, which scenes it played when it needed something, whether you woke it at bedtime, and whether the day was celebrated. That is all: dates, that one time and counts. Nothing of what you do on your computer is kept. Your bedtime, quiet hours and choice of seasons are kept with your settings.") }
                }
                SettingRow {
                    symbol: "trash.fill"; tone: look.dark ? "#F0766C" : "#C0392B"
                    Item {
                        width: parent.width; height: 28
                        PushButton {
                            objectName: "deleteEverything"
                            anchors.right: parent.right
                            text: qsTr("Delete Everything\u2026")
                            destructive: true
                            onClicked: panel.deleteEverything()
                        }
                    }
                }
            }
        }
    }

    // ---------------------------------------------------------------- Together
    Component {
        id: togetherTab
        Column {
            id: togetherPage
            readonly property var t: look.together
            spacing: 16
            // What to send, the note and the confirmations start fresh with the tab.
            Component.onCompleted: Qt.callLater(() => panel.togetherBuilt())
            SettingsGroup {
                title: qsTr("Together"); tone: togetherPage.t.tone
                SettingRow {
                    symbol: "person.2.fill"; tone: togetherPage.t.tone
                    Item {
                        width: parent.width; height: 26
                        RowSwitch {
                            anchors.left: parent.left
                            anchors.right: info.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            key: "multiplayer"; label: qsTr("Multiplayer"); checked: look.switches.multiplayer
                            onToggled: (on) => panel.setSwitch(key, on)
                        }
                        InfoButton { id: info; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; card: togetherPage.t.help }
                    }
                    Footnote { objectName: "multiplayerFootnote"; text: togetherPage.t.multiplayerFootnote }
                }
            }
            SettingsGroup {
                title: qsTr("Partner"); tone: togetherPage.t.tone
                SettingRow {
                    symbol: "link"; tone: togetherPage.t.partnerTone
                    Item {
                        width: parent.width; height: 28
                        Text {
                            objectName: "togetherStatus"
                            anchors.left: parent.left
                            anchors.right: pair.visible ? pair.left : parent.right
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: togetherPage.t.status
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            color: look.primary
                        }
                        PushButton {
                            id: pair
                            objectName: "pairButton"
                            anchors.right: parent.right
                            visible: togetherPage.t.pairShown
                            prominent: true
                            text: qsTr("Pair\u2026")
                            enabled: togetherPage.t.pairEnabled
                            onClicked: panel.openPairing()
                        }
                    }
                    PushButton {
                        objectName: "unpairButton"
                        visible: togetherPage.t.unpairShown
                        destructive: true
                        text: qsTr("Unpair")
                        onClicked: panel.askUnpair()
                    }
                    // What unpairing will do: once it is done, the notice line below tells where the notice is.
                    Footnote { objectName: "unpairFootnote"; visible: togetherPage.t.unpairShown; text: qsTr("Unpairing works without a connection. Your friend is told as soon as the relay can be reached.") }
                    Footnote { objectName: "untoldFootnote"; visible: text.length > 0; text: togetherPage.t.untold }
                    Footnote { objectName: "noticeFootnote"; visible: text.length > 0; text: togetherPage.t.noticeWaiting }
                }
            }
            GiftsGroup { }
            SettingsGroup {
                title: qsTr("Controls"); tone: togetherPage.t.tone
                SettingRow {
                    symbol: "moon.fill"; tone: togetherPage.t.awayTone
                    RowSwitch { height: 26; key: "appearAway"; label: qsTr("Appear away"); checked: look.switches.appearAway; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { text: qsTr("Your friend sees you as offline.") }
                }
                SettingRow {
                    symbol: "pause.circle.fill"; tone: togetherPage.t.pauseTone
                    RowSwitch { height: 26; key: "togetherPaused"; label: qsTr("Pause visits"); checked: look.switches.togetherPaused; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { text: qsTr("No playing together, no scenes and no touches either way. Whatever is playing ends.") }
                }
                SettingRow {
                    symbol: "speaker.slash.fill"; tone: togetherPage.t.muteTone
                    RowSwitch { height: 26; key: "muteEffects"; label: qsTr("Mute your friend's effects"); checked: look.switches.muteEffects; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { text: qsTr("Your friend's touches, emotes and scenes do not play here.") }
                }
                SettingRow {
                    symbol: "hand.thumbsup.fill"; tone: togetherPage.t.acceptTone
                    RowSwitch { height: 26; key: "autoAccept"; label: qsTr("Play together without asking"); checked: look.switches.autoAccept; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { text: qsTr("When your friend asks to play together, start at once. Pausing visits still wins.") }
                }
            }
            AskFirst {
                objectName: "unpairDialog"
                title: qsTr("Unpair?")
                message: qsTr("The pets stop visiting each other. To play together again, pair again.")
                action: qsTr("Unpair")
                asking: togetherPage.t.askUnpair
                onConfirmed: panel.answerUnpair(true)
                onDismissed: panel.answerUnpair(false)
            }
        }
    }

    // ---------------------------------------------------------------- About
    Component {
        id: aboutTab
        Column {
            spacing: 16
            SettingsGroup {
                tone: look.dark ? "#9EA9B8" : "#6F7A88"
                Row {
                    spacing: 16
                    topPadding: 12; bottomPadding: 12
                    Image { width: 72; height: 72; source: "image://symbol/FoxMark?" + look.mark; sourceSize: Qt.size(144, 144) }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text { text: "Pelorix"; font.pixelSize: 22; font.bold: true; color: look.primary }
                        Text { objectName: "versionLine"; text: look.versionLine; font.pixelSize: 13; color: look.secondary }
                    }
                }
            }
            SettingsGroup {
                title: qsTr("Characters"); tone: look.dark ? "#9EA9B8" : "#6F7A88"
                Repeater {
                    model: look.credits
                    delegate: SettingRow {
                        required property string modelData
                        symbol: "doc.text.fill"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                        Footnote { text: modelData; color: look.primary }
                    }
                }
                SettingRow {
                    visible: look.credits.length === 0
                    symbol: "checkmark.seal.fill"; tone: look.dark ? "#9CC273" : "#5B7D38"
                    Footnote { text: qsTr("Every character in this build is the app's own.") }
                }
            }
            SettingsGroup {
                title: qsTr("Usage reports"); tone: look.dark ? "#9EA9B8" : "#6F7A88"
                SettingRow {
                    symbol: "chart.bar.fill"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                    RowSwitch { height: 26; key: "usageReports"; label: qsTr("Send a daily usage report"); checked: look.switches.usageReports; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { text: qsTr("Once a day: which settings are on and how often the pet was played with. No name, no address, no time of day.") }
                }
                SettingRow {
                    symbol: "number"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                    RowSwitch { height: 26; key: "usageInstall"; enabled: look.installEnabled; label: qsTr("Add a random install number"); checked: look.switches.usageInstall; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { text: qsTr("Lets us see whether the pet is still used after a week. The number is made on this computer, tied to nothing else, and forgotten when you turn this off.") }
                }
            }
            SettingsGroup {
                title: qsTr("Updates"); tone: look.dark ? "#9EA9B8" : "#6F7A88"
                SettingRow {
                    symbol: "arrow.down.circle.fill"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                    RowSwitch { height: 26; key: "autoUpdates"; enabled: look.updateSwitchEnabled; label: qsTr("Check for updates automatically"); checked: look.autoUpdates; onToggled: (on) => panel.setSwitch(key, on) }
                    Footnote { text: look.updateNote }
                }
                SettingRow {
                    symbol: "arrow.clockwise"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                    PushButton { objectName: "checkUpdates"; text: look.updateButton; enabled: look.updateButtonEnabled; onClicked: panel.checkUpdates() }
                }
            }
            SettingsGroup {
                visible: look.privacy.length > 0 || look.terms.length > 0
                tone: look.dark ? "#9EA9B8" : "#6F7A88"
                SettingRow {
                    visible: look.privacy.length > 0
                    symbol: "hand.raised.fill"; tone: look.dark ? "#77B6EC" : "#3276B0"
                    Text { text: qsTr("Privacy Policy"); font.pixelSize: 13; color: look.accent; MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.openLink(look.privacy) } }
                }
                SettingRow {
                    visible: look.terms.length > 0
                    symbol: "doc.plaintext.fill"; tone: look.dark ? "#9EA9B8" : "#6F7A88"
                    Text { text: qsTr("Terms of Use"); font.pixelSize: 13; color: look.accent; MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: panel.openLink(look.terms) } }
                }
            }
        }
    }

    // ---------------------------------------------------------------- History
    Component {
        id: historyTab
        Column {
            spacing: 16
            SettingsGroup {
                visible: look.history.length === 0
                tone: look.historyColor
                SettingRow { symbol: "clock.arrow.circlepath"; tone: look.historyColor; Footnote { text: qsTr("This build carries no release notes.") } }
            }
            Repeater {
                model: look.history
                delegate: SettingsGroup {
                    required property var modelData
                    title: modelData.title; tone: look.historyColor
                    SettingRow {
                        symbol: modelData.running ? "checkmark.seal.fill" : "sparkles"
                        tone: modelData.running ? look.runningColor : look.historyColor
                        Text { width: parent.width; text: modelData.summary; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 13; font.weight: Font.DemiBold; color: look.primary }
                        Footnote { visible: modelData.running; text: qsTr("The version you have.") }
                    }
                    Repeater {
                        model: modelData.items
                        delegate: SettingRow {
                            required property string modelData
                            symbol: "circle.fill"; tone: look.historyColor
                            Text { width: parent.width; text: modelData; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 13; color: look.primary }
                        }
                    }
                }
            }
        }
    }

    // ---------------------------------------------------------------- Help
    Component {
        id: helpTab
        Column {
            spacing: 16
            Repeater {
                model: look.help
                delegate: SettingsGroup {
                    id: topicGroup
                    required property var modelData
                    title: modelData.title; tone: modelData.color
                    Repeater {
                        model: modelData.rows
                        delegate: SettingRow {
                            required property var modelData
                            symbol: modelData.symbol; tone: topicGroup.tone
                            Text { width: parent.width; text: modelData.text; textFormat: Text.PlainText; wrapMode: Text.Wrap; font.pixelSize: 13; color: look.primary }
                        }
                    }
                }
            }
        }
    }
}
