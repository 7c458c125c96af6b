import QtQuick
import QtQuick.Controls.Basic

// A name edited as a draft and stored when the edit ends (Return, leaving the field, the page or
// the window going away), only for the owner it was loaded for; it then shows the stored name. An
// untouched field follows a name changed elsewhere.
TextField {
    id: field
    property string field: "pet"
    property string owner: ""
    property string draftOwner: ""
    property string loaded: ""
    width: 220
    font.pixelSize: 13
    color: panel.look.primary
    placeholderTextColor: panel.look.tertiary
    selectByMouse: true
    background: Rectangle {
        radius: 6
        color: panel.look.dark ? Qt.rgba(1, 1, 1, 0.06) : "white"
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? panel.look.accent : Qt.rgba(panel.look.primary.r, panel.look.primary.g, panel.look.primary.b, 0.18)
    }
    function reload() { loaded = panel.storedName(field.field); text = loaded; draftOwner = owner }
    function commit() {
        panel.commitName(field.field, text, draftOwner, loaded)
        reload()
    }
    Component.onCompleted: reload()
    Component.onDestruction: panel.commitName(field.field, text, draftOwner, loaded)
    onOwnerChanged: reload()
    onAccepted: commit()
    onActiveFocusChanged: if (!activeFocus) commit()
    Connections {
        target: panel
        function onLookChanged() { if (!field.activeFocus && field.text === field.loaded) field.reload() }
    }
}
