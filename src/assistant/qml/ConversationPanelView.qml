pragma ComponentBehavior: Bound
import Lirwen.Assistant
import Lirwen.Kit
import QtQuick

// The conversation panel: always dark, the messages in a scrolling column, the error banner,
// the input bar, and the top bar with Close and New conversation while the pointer is over it.
Item {
    id: panel

    required property ConversationPanelViewModel viewModel
    property bool forceTopBarVisible: false
    readonly property bool isPanelHovered: panelHover.hovered
    readonly property alias input: inputBar.input
    // Set by a change of the conversation, until the user scrolls: rows lay out (an approval
    // card loads) after the change that brought them, so the end is followed as it moves.
    property bool followsEnd: false

    signal closeRequested()

    function scrollToEnd() {
        if (messageList.count === 0)
            return;
        followsEnd = true;
        // The column places a new row only at the next frame: its height must count already.
        messageColumn.forceLayout();
        scrollAnimation.to = Math.max(0, flick.contentHeight - flick.height);
        scrollAnimation.restart();
    }

    implicitWidth: 420
    implicitHeight: 520

    HoverHandler {
        id: panelHover
    }

    VisualEffectBlur {
        objectName: "panelBackground"
        anchors.fill: parent
        radius: 30
        material: 13
        appearanceName: "darkAqua"
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: flick

            objectName: "messageList"
            width: parent.width
            height: parent.height - (banner.visible ? banner.height : 0) - inputArea.height
            clip: true
            contentWidth: width
            contentHeight: messageColumn.implicitHeight + 78 + 22
            boundsBehavior: Flickable.StopAtBounds
            // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
            onContentHeightChanged: if (panel.followsEnd) Qt.callLater(panel.scrollToEnd) // qmllint disable type
            // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
            onHeightChanged: if (panel.followsEnd) Qt.callLater(panel.scrollToEnd) // qmllint disable type
            onMovementStarted: panel.followsEnd = false

            NumberAnimation {
                id: scrollAnimation

                target: flick
                property: "contentY"
                duration: 250
                easing.type: Easing.InOutQuad
            }

            Column {
                id: messageColumn

                x: 26
                y: 78
                width: flick.width - 52
                spacing: 18

                Repeater {
                    id: messageList

                    model: panel.viewModel.messages

                    MessageRow {
                        width: messageColumn.width
                        viewModel: panel.viewModel
                    }
                }
            }
        }

        Item {
            id: banner

            width: parent.width
            height: bannerBox.height + 12
            visible: panel.viewModel.errorMessage !== ""

            Rectangle {
                id: bannerBox

                objectName: "errorBanner"
                x: 24
                width: parent.width - 48
                height: Math.max(bannerText.implicitHeight, 16) + 20
                radius: 14
                color: Qt.rgba(PelkoPalette.systemRed.r, PelkoPalette.systemRed.g, PelkoPalette.systemRed.b, 0.12)

                SymbolIcon {
                    id: bannerSymbol

                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.triangle.fill"
                    pixelSize: 12
                    color: PelkoPalette.systemRed
                }
                Text {
                    id: bannerText

                    objectName: "errorText"
                    anchors.left: bannerSymbol.right
                    anchors.leftMargin: 8
                    anchors.right: dismiss.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: panel.viewModel.errorMessage
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: PelkoPalette.systemRed
                    font: Typography.caption
                }
                SymbolIcon {
                    id: dismiss

                    objectName: "dismissError"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    name: "xmark.circle.fill"
                    pixelSize: 14
                    color: PelkoPalette.labelSecondary

                    HoverCursor {
                    }
                    TapHandler {
                        onTapped: panel.viewModel.errorMessage = ""
                    }
                }
            }
        }

        Item {
            id: inputArea

            width: parent.width
            height: inputBar.height + 24

            ConversationInputBar {
                id: inputBar

                objectName: "inputBar"
                x: 24
                width: parent.width - 48
                viewModel: panel.viewModel
            }
        }
    }

    PanelTopBar {
        objectName: "topBar"
        x: 20
        y: 18
        width: parent.width - 40
        isVisible: panel.forceTopBarVisible || panel.isPanelHovered
        onCloseClicked: panel.closeRequested()
        onNewConversationClicked: panel.viewModel.startNewConversation()
    }

    // The inner edge of the rounded outline.
    Rectangle {
        anchors.fill: parent
        radius: 30
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.16)
    }

    Connections {
        target: panel.viewModel.conversation
        ignoreUnknownSignals: true

        function onUpdatedAtChanged() {
            // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
            Qt.callLater(panel.scrollToEnd); // qmllint disable type
        }
    }
    Connections {
        target: panel.viewModel

        function onConversationChanged() {
            // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
            Qt.callLater(panel.scrollToEnd); // qmllint disable type
        }
    }
}
