import QtQuick

// A section's title: small, upper case, secondary.
Text {
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.4
    color: panel.look.secondary
    topPadding: 2
}
