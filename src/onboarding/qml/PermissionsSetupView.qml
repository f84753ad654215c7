import Lirwen.Kit
import QtQuick
import QtQuick.Layouts
import Lirwen.Onboarding

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The permissions step: the microphone row, then the Accessibility row, and "Continue" once
// both are granted; on the privacy page the three privacy assurances instead.
OnboardingTwoColumnLayout {
    id: view

    required property PermissionsSetupViewModel viewModel
    readonly property bool privacyPage: viewModel.onboardingStep === "permissionsPrivacy"
    readonly property bool rowsPage: viewModel.onboardingStep === "permissions"

    columnSpacing: 64
    leftVerticalPadding: 140
    leftMinWidth: 300

    leftContent: ColumnLayout {
        spacing: 0

        ColumnLayout {
            Layout.bottomMargin: 32
            spacing: 16

            Text {
                objectName: "stepTitle"
                text: view.privacyPage ? "Thank you for trusting us" : "Set up Pelko on your computer"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: 28
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "privacySubtitle"
                Layout.fillWidth: true
                visible: view.privacyPage
                text: "We take your privacy seriously."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: PelkoPalette.labelSecondary
                font.family: Typography.family
                font.pixelSize: 16
            }
        }
        PermissionStepRow {
            objectName: "microphoneRow"
            Layout.maximumWidth: 500
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            visible: view.rowsPage
            model: view.viewModel.microphoneRow
        }
        PermissionStepRow {
            objectName: "accessibilityRow"
            Layout.maximumWidth: 500
            Layout.fillWidth: true
            visible: view.rowsPage
            model: view.viewModel.accessibilityRow
        }
        ColumnLayout {
            objectName: "privacyPanel"
            Layout.maximumWidth: 500
            Layout.fillWidth: true
            visible: view.privacyPage
            spacing: 12

            PrivacyTrustBulletRow {
                symbolName: "eye.slash"
                title: "Processing is private"
                detail: "Audio is processed on our servers to be transcribed and immediately deleted."
            }
            PrivacyTrustBulletRow {
                symbolName: "macbook"
                title: "Your history stays locally"
                detail: "Dictations are only saved locally, never synced to servers, and only you can see them."
            }
            PrivacyTrustBulletRow {
                symbolName: "hand.raised"
                title: "We never train on your data"
                detail: "Your audio and text are never used to train AI models."
            }
        }
        StepPrimaryButton {
            objectName: "continueButton"
            Layout.topMargin: 32
            visible: view.privacyPage || (view.rowsPage && view.viewModel.allGranted)
            text: "Continue"
            onClicked: view.viewModel.continueTapped()
        }
    }
    rightContent: Item {}

    component PrivacyTrustBulletRow: Rectangle {
        id: bullet

        property string symbolName
        property string title
        property string detail

        Layout.fillWidth: true
        implicitWidth: 500
        implicitHeight: bulletContent.implicitHeight + 32
        radius: 12
        color: PelkoPalette.color("#f5f5f5")
        border.width: 1
        border.color: PelkoPalette.color("#000000", 0.08)

        RowLayout {
            id: bulletContent

            x: 16
            y: 16
            width: bullet.width - 32
            spacing: 14

            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
                Layout.preferredWidth: 22
                name: bullet.symbolName
                pixelSize: 16
                color: PelkoPalette.color("#007AFF")
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                Text {
                    Layout.fillWidth: true
                    text: bullet.title
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: PelkoPalette.labelPrimary
                    font.family: Typography.family
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                Text {
                    Layout.fillWidth: true
                    text: bullet.detail
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: PelkoPalette.labelSecondary
                    font.family: Typography.family
                    font.pixelSize: 14
                }
            }
        }
    }
}
