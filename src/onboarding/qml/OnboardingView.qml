import Lirwen.Kit
import Lirwen.Onboarding
import QtQuick

// The first-run flow: the header (back button, progress bar) on every step but sign-in, the
// step screen or the all-set screen, the shortcut modal's backdrop, and the account sheet.
Item {
    id: flow

    required property OnboardingViewModel viewModel
    readonly property var spring: Motion.spring(0.5, 0.85)

    objectName: "onboardingView"
    Component.onCompleted: viewModel.start()

    Row {
        id: header

        objectName: "onboardingHeader"
        visible: flow.viewModel.showsHeader
        Accessible.ignored: !visible
        anchors.horizontalCenter: parent.horizontalCenter
        y: 40
        width: Math.min(840, flow.width)
        spacing: 16

        OnboardingBackButton {
            anchors.verticalCenter: parent.verticalCenter
            hasAction: flow.viewModel.canGoBack
            onClicked: flow.viewModel.goBack()
        }
        OnboardingProgressBar {
            anchors.verticalCenter: parent.verticalCenter
            width: header.width - 24 - header.spacing
            segments: flow.viewModel.progressSegments
            opacity: flow.viewModel.showsAllSet ? 0 : 1

            Behavior on opacity {
                NumberAnimation {
                    duration: flow.spring.duration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: flow.spring.bezierCurve
                }
            }
        }
    }

    // The content: at most 840 wide, centred, 28 on the leading edge.
    Item {
        id: content

        objectName: "onboardingContent"
        x: 28 + Math.max(0, (flow.width - 28 - width) / 2)
        width: Math.min(840, flow.width - 28)
        height: flow.height

        Loader {
            id: stepLoader

            anchors.fill: parent
            focus: true
            sourceComponent: flow.viewModel.showsAllSet ? allSetScreen
                : flow.viewModel.currentStep === "auth" ? signInScreen : standInScreen
        }
    }

    Item {
        objectName: "shortcutModalBackdrop"
        visible: flow.viewModel.shortcutChangeModalPresented && flow.viewModel.currentStep === "shortcutSetup"
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.3)
        }
        TapHandler {
            onTapped: flow.viewModel.shortcutChangeModalPresented = false
        }
    }

    AccountSheetView {
        viewModel: flow.viewModel.accountSheet
    }

    Component {
        id: signInScreen

        AuthenticationView {
            viewModel: flow.viewModel.authentication
        }
    }
    Component {
        id: standInScreen

        Item {
            OnboardingStepStandIn {
                anchors.centerIn: parent
                stepName: flow.viewModel.currentStep
                onNext: flow.viewModel.goToNextStep()
            }
        }
    }
    Component {
        id: allSetScreen

        AllSetView {
            isGuest: flow.viewModel.allSetForGuest
            acceptsReturn: !flow.viewModel.accountSheet.isOpen
            onFinish: flow.viewModel.completeOnboarding()
            onCreateAccount: flow.viewModel.openAccountSheet()
        }
    }
}
