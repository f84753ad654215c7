import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Lirwen.Shortcuts
import Lirwen.Onboarding

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The practice screen of the learn steps: dictate into the chat card, then the e-mail card.
OnboardingTwoColumnLayout {
    id: view

    required property LearnViewModel viewModel

    columnSpacing: 28
    leftVerticalPadding: 140
    leftMinWidth: 268
    // The cards need this much; the left column gives way first.
    rightMinWidth: 416
    Component.onCompleted: viewModel.appeared()
    Component.onDestruction: if (viewModel) viewModel.disappeared()

    leftContent: ColumnLayout {
        spacing: 14

        // The widest of the steps' headings: the left column, and so the practice column, keeps
        // one width from card to card.
        Text {
            id: widestHeading

            visible: false
            text: view.viewModel.headings.join("\n")
            textFormat: Text.PlainText
            font: heading.font
        }
        Text {
            id: heading

            objectName: "learnHeading"
            Layout.fillWidth: true
            Layout.preferredWidth: widestHeading.implicitWidth
            text: view.viewModel.heading
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: 26
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        InlineFlowLayout {
            objectName: "instruction"
            Layout.fillWidth: true
            horizontalSpacing: 4
            verticalSpacing: 1

            InstructionWord {
                text: view.viewModel.leadText
            }
            Item {
                implicitWidth: caps.implicitWidth + 4
                implicitHeight: caps.implicitHeight
                baselineOffset: caps.y + caps.baselineOffset

                ShortcutView {
                    id: caps

                    objectName: "instructionCaps"
                    x: 2
                    viewModel: view.viewModel.shortcutView
                    size: KeyCapView.Inline
                }
            }
            Repeater {
                model: view.viewModel.tailWords

                InstructionWord {
                    required property string modelData

                    text: modelData
                }
            }
        }
        Item {
            Layout.preferredHeight: 20
        }
    }
    rightContent: ColumnLayout {
        implicitWidth: 360
        spacing: 20

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            StepTab {
                objectName: "messageTab"
                title: "Message"
                index: 0
            }
            StepTab {
                objectName: "emailTab"
                title: "Email"
                index: 1
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 320

            LearnDemoAppCard {
                objectName: "slackCard"
                anchors.fill: parent
                visible: !view.viewModel.showsEmailCard
                imageName: "SlackLogo"
                title: "Slack"
                headerTrailing: SkipButton {}

                LearnSlackDemoCardContent {
                    anchors.fill: parent
                    viewModel: view.viewModel
                }
            }
            Loader {
                anchors.fill: parent
                active: view.viewModel.showsEmailCard
                sourceComponent: LearnDemoAppCard {
                    objectName: "gmailCard"
                    imageName: "GmailLogo"
                    title: "Gmail"
                    headerTrailing: SkipButton {}

                    LearnGmailDemoCardContent {
                        anchors.fill: parent
                        viewModel: view.viewModel
                    }
                }
            }
            ClickTextboxTooltip {
                objectName: "clickTextboxTooltip"
                x: -160
                y: parent.height - height - 13
                shown: view.viewModel.tooltipVisible && !view.viewModel.showsEmailCard
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 12

            // The wrapper stays enabled, so the not-allowed cursor shows over the disabled button.
            DisabledCursorArea {
                Layout.fillWidth: true
                HoverTooltip.text: view.viewModel.currentTried ? "" : "Dictate the example with the shortcut to continue."

                StepPrimaryButton {
                    objectName: "continueButton"
                    anchors.fill: parent
                    text: "Continue"
                    enabled: view.viewModel.currentTried
                    opacity: 1
                    fillColor: view.viewModel.currentTried ? PelkoPalette.labelPrimary
                        : Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.25)
                    labelColor: view.viewModel.currentTried ? PelkoPalette.windowBackground : PelkoPalette.labelSecondary
                    onClicked: view.viewModel.continueTapped()
                }
            }
        }
    }

    // In the card's header: it skips this example.
    component SkipButton: StepSecondaryButton {
        objectName: "skipButton"
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        visible: !view.viewModel.currentTried
        text: "Skip"
        HoverTooltip.text: "Skip this example."
        onClicked: view.viewModel.skipTapped()
    }
    component InstructionWord: Text {
        textFormat: Text.PlainText
        color: PelkoPalette.labelSecondary
        font.family: Typography.family
        font.pixelSize: 15
    }
    component StepTab: ColumnLayout {
        id: tab

        property string title
        property int index
        readonly property bool reached: index <= view.viewModel.stepIndex

        Layout.fillWidth: true
        spacing: 8
        opacity: reached ? 1 : 0.55

        RowLayout {
            spacing: 5

            SymbolIcon {
                visible: tab.index < view.viewModel.stepIndex
                name: "checkmark.circle.fill"
                pixelSize: 12
                color: PelkoPalette.labelPrimary
            }
            Text {
                Layout.fillWidth: true
                text: tab.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: tab.reached ? PelkoPalette.labelPrimary
                    : Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.45)
                font.family: Typography.family
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 4
            radius: 2
            color: tab.reached ? PelkoPalette.labelPrimary
                : Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.28)
        }
    }
    component ClickTextboxTooltip: Item {
        id: tooltip

        property bool shown: true

        implicitWidth: bubble.width + 6
        implicitHeight: bubble.height
        width: implicitWidth
        height: implicitHeight
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.9
        enabled: shown

        Behavior on opacity {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutQuad
            }
        }
        Behavior on scale {
            NumberAnimation {
                duration: 200
                easing.type: Easing.OutQuad
            }
        }

        Rectangle {
            id: bubble

            width: tipText.implicitWidth + 20
            height: tipText.implicitHeight + 16
            radius: 8
            color: "black"

            Text {
                id: tipText

                anchors.centerIn: parent
                text: "Click on the textbox first!"
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.family: Typography.family
                font.pixelSize: 10
                font.weight: Font.DemiBold
            }
        }
        Shape {
            x: bubble.width
            y: (bubble.height - 10) / 2
            width: 6
            height: 10

            ShapePath {
                strokeWidth: 0
                fillColor: "black"
                startX: 0
                startY: 0
                PathLine { x: 6; y: 5 }
                PathLine { x: 0; y: 10 }
                PathLine { x: 0; y: 0 }
            }
        }
    }
}
