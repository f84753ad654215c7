import QtQuick

// Copies a message's text; invisible and unclickable until its row is hovered.
HUDIconButton {
    property bool isVisible: false

    systemName: "doc.on.doc"
    accessibilityLabel: "Copy message"
    roundedSquare: true
    opacity: isVisible ? 1 : 0
    enabled: isVisible
}
