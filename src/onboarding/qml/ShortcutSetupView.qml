import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import Lirwen.Shortcuts
import Lirwen.Onboarding

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The shortcut test step: the dictation shortcut as key caps that light while held.
OnboardingTwoColumnLayout {
    id: view

    required property ShortcutSetupViewModel viewModel

    columnSpacing: 64
    leftVerticalPadding: 140
    leftMinWidth: 300
    Component.onCompleted: viewModel.appeared()
    Component.onDestruction: if (viewModel) viewModel.disappeared()
    onVisibleChanged: visible ? viewModel.appeared() : viewModel.disappeared()

    leftContent: ColumnLayout {
        spacing: 14

        Text {
            objectName: "stepTitle"
            Layout.fillWidth: true
            text: "Press the keyboard shortcut to test it out"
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
            objectName: "recommendation"
            Layout.fillWidth: true
            // Words are items of their own; the gap stands in for the space between them.
            horizontalSpacing: 4
            verticalSpacing: 1

            RecommendationWord {
                text: "We recommend the"
            }
            Item {
                implicitWidth: cap.implicitWidth + 4
                implicitHeight: cap.implicitHeight
                baselineOffset: cap.y + cap.baselineOffset

                KeyCapView {
                    id: cap

                    objectName: "recommendedCap"
                    x: 2
                    isModifier: true
                    symbol: view.viewModel.recommendedCap.symbol
                    label: view.viewModel.recommendedCap.label
                    isShort: view.viewModel.recommendedCap.isShort
                    size: KeyCapView.Inline
                    isActive: false
                }
            }
            Repeater {
                model: view.viewModel.recommendationWords

                RecommendationWord {
                    required property string modelData

                    text: modelData
                }
            }
        }
        Text {
            objectName: "altGrNotice"
            Layout.fillWidth: true
            visible: text !== ""
            text: view.viewModel.altGrNotice
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.systemOrange
            font.family: Typography.family
            font.pixelSize: 13
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    rightContent: Rectangle {
        implicitWidth: 360
        implicitHeight: card.implicitHeight + 40
        color: "transparent"
        radius: 12
        border.width: 1
        border.color: PelkoPalette.color("#000000", 0.08)

        ColumnLayout {
            id: card

            x: 20
            y: 20
            width: parent.width - 40
            spacing: 16

            Text {
                Layout.fillWidth: true
                text: "Does the shortcut light up while you press it?"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 84

                ShortcutView {
                    objectName: "shortcutCaps"
                    anchors.centerIn: parent
                    viewModel: view.viewModel.shortcutView
                    size: KeyCapView.Regular
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Item {
                    Layout.fillWidth: true
                }
                StepSecondaryButton {
                    objectName: "changeShortcutButton"
                    text: "No, change shortcut"
                    onClicked: view.viewModel.changeShortcutTapped()
                }
                StepPrimaryButton {
                    objectName: "yesButton"
                    text: "Yes"
                    onClicked: view.viewModel.yesTapped()
                }
            }
        }
    }

    component RecommendationWord: Text {
        textFormat: Text.PlainText
        color: PelkoPalette.labelSecondary
        font.family: Typography.family
        font.pixelSize: 15
    }
}
