import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// The quick-fix pill: one line of text, the "Show changes" hint of a tappable success and a
// spinner while busy. A dismissal collapses it to a 45 × 34 lozenge that fades out.
Item {
    id: pill

    property string message
    property bool isBusy: false
    property bool isDismissing: false
    property bool showsChangesHint: false
    // Layout changes spring (0.4 s for a morph, the 0.1 s dismissal spring) only when set.
    property bool animated: false
    property real dismissOpacity: 1

    readonly property bool showsHint: !isDismissing && showsChangesHint
    readonly property bool showsSpinner: !isDismissing && isBusy
    readonly property real leading: isDismissing ? 0 : 18
    readonly property real trailing: isDismissing ? 0 : isBusy ? 14 : 18
    readonly property real spacing: isDismissing ? 0 : (isBusy || showsChangesHint) ? 10 : 0
    readonly property real messageWidth: isDismissing ? 0 : messageText.implicitWidth
    readonly property real rowWidth: messageWidth + (showsHint ? spacing + hint.implicitWidth : 0)
        + (showsSpinner ? spacing + 13 : 0)
    readonly property int springDuration: Motion.springDuration(isDismissing ? 0.1 : 0.4, 0.85)
    // The message shown before, which a morph cross-fades into the new one.
    property string lastMessage

    signal tapped
    signal hoverChanged(bool hovering)

    implicitWidth: Math.max(isDismissing ? 45 : 0, leading + rowWidth + trailing)
    implicitHeight: 34
    width: implicitWidth
    height: implicitHeight
    opacity: dismissOpacity
    Component.onCompleted: lastMessage = message
    onMessageChanged: {
        if (animated && lastMessage !== "" && lastMessage !== message) {
            leavingMessage.text = lastMessage;
            messageFade.restart();
        }
        lastMessage = message;
    }

    Behavior on implicitWidth {
        enabled: pill.animated
        NumberAnimation { duration: pill.springDuration; easing.type: Easing.OutCubic }
    }
    Behavior on opacity {
        NumberAnimation { duration: 25; easing.type: Easing.OutQuad }
    }

    Shadow {
        anchors.fill: parent
        anchors.margins: -margin
        color: Qt.rgba(0, 0, 0, 0.15)
        radius: 6
        cornerRadius: height / 2
        offsetY: 3
    }

    Rectangle {
        objectName: "pillBackground"
        anchors.fill: parent
        radius: height / 2
        color: "#383a39"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }

    Item {
        x: pill.leading
        y: 6
        width: pill.width - pill.leading - pill.trailing
        height: 22
        clip: true

        // The message before the latest change, fading out over the new one.
        PillMessage {
            id: leavingMessage

            objectName: "pillLeavingMessage"
            width: implicitWidth
            opacity: 0
            visible: opacity > 0
            Accessible.ignored: true
        }
        PillMessage {
            id: messageText

            // How far the message has faded in since it changed.
            property real fadedIn: 1

            objectName: "pillMessage"
            // The pill's one line is all the user is told: screen readers read it too.
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: pill.messageWidth
            text: pill.message
            opacity: (pill.isDismissing ? 0 : 1) * fadedIn

            Behavior on opacity {
                enabled: pill.animated && !messageFade.running
                NumberAnimation { duration: pill.springDuration; easing.type: Easing.OutCubic }
            }
        }
        Text {
            id: hint

            objectName: "showChangesHint"
            anchors.verticalCenter: parent.verticalCenter
            x: pill.messageWidth + pill.spacing
            opacity: pill.showsHint ? 1 : 0
            visible: opacity > 0
            text: qsTr("Show changes")
            textFormat: Text.PlainText
            maximumLineCount: 1
            color: Qt.rgba(1, 1, 1, 0.55)
            font.family: Typography.family
            font.pixelSize: Typography.calloutSize

            Behavior on opacity {
                enabled: pill.animated
                NumberAnimation { duration: pill.springDuration; easing.type: Easing.OutCubic }
            }
        }
        // Comes and goes fading and scaling from 0.6.
        CircularLoadingView {
            objectName: "pillSpinner"
            anchors.verticalCenter: parent.verticalCenter
            x: pill.messageWidth + pill.spacing
            opacity: pill.showsSpinner ? 1 : 0
            scale: 0.6 + 0.4 * opacity
            visible: opacity > 0
            size: 13
            lineWidth: 2.5
            color: "white"
            trackOpacity: 0.18
            arcOpacity: 0.85
            accessibilityLabel: "Fixing"
            cycleDuration: 1.0
            arcLength: 0.3

            Behavior on opacity {
                enabled: pill.animated
                NumberAnimation { duration: pill.springDuration; easing.type: Easing.OutCubic }
            }
        }
    }

    ParallelAnimation {
        id: messageFade

        NumberAnimation {
            target: leavingMessage
            property: "opacity"
            from: 1
            to: 0
            duration: pill.springDuration
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: messageText
            property: "fadedIn"
            from: 0
            to: 1
            duration: pill.springDuration
            easing.type: Easing.OutCubic
        }
    }

    component PillMessage: Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        color: Qt.rgba(1, 1, 1, 0.92)
        font.family: Typography.family
        font.pixelSize: Typography.calloutSize
        font.weight: Font.Medium
    }

    HoverHandler {
        cursorShape: pill.showsChangesHint ? Qt.PointingHandCursor : Qt.ArrowCursor
        onHoveredChanged: pill.hoverChanged(hovered)
    }
    TapHandler {
        onTapped: pill.tapped()
    }
}
