import QtQuick

// Close at the left, New conversation at the right; fades with the pointer over the panel and
// takes no clicks while invisible.
Item {
    id: bar

    property bool isVisible: false

    signal closeClicked()
    signal newConversationClicked()

    height: 24
    opacity: isVisible ? 1 : 0
    enabled: isVisible

    Behavior on opacity {
        NumberAnimation {
            duration: 160
            easing.type: Easing.OutQuad
        }
    }

    HUDIconButton {
        objectName: "closeButton"
        systemName: "xmark"
        accessibilityLabel: "Close conversation"
        onClicked: bar.closeClicked()
    }
    HUDIconButton {
        objectName: "newConversationButton"
        anchors.right: parent.right
        systemName: "square.and.pencil"
        accessibilityLabel: "New conversation"
        roundedSquare: true
        onClicked: bar.newConversationClicked()
    }
}
