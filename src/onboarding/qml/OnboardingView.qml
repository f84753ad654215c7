import Lirwen.Kit
import Lirwen.Onboarding
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The first-run flow: the header (back button, progress bar) on every step but sign-in, the
// step screen or the all-set screen, the shortcut change modal over the shortcut step, and the
// account sheet.
Item {
    id: flow

    required property OnboardingViewModel viewModel
    // Makes the step screens' models.
    required property OnboardingStepViews stepViews
    readonly property var spring: Motion.spring(0.5, 0.85)

    // The step model made for a screen, joined to the flow (which gives it its step at once).
    function hosted(stepModel) {
        flow.viewModel.hostStep(stepModel);
        return stepModel;
    }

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
            // One screen for the steps it shows: it stays, with its model, while the step moves
            // within them.
            sourceComponent: {
                if (flow.viewModel.showsAllSet)
                    return allSetScreen;
                switch (flow.viewModel.currentStep) {
                case "auth":
                    return signInScreen;
                case "permissions":
                case "permissionsPrivacy":
                    return permissionsScreen;
                case "microphoneSetup":
                    return microphoneScreen;
                case "languageSettings":
                    return languageScreen;
                case "shortcutSetup":
                    return shortcutScreen;
                default:
                    return learnScreen;
                }
            }
        }
    }

    AccountSheetView {
        viewModel: flow.viewModel.accountSheet
    }
    // Draws the steps' hover tooltips ("Skip this example.", why Continue waits), above the sheet.
    TooltipHost {}

    Component {
        id: signInScreen

        AuthenticationView {
            viewModel: flow.viewModel.authentication
        }
    }
    // Each screen's model is a child of its screen and goes with it. The factory's step argument
    // only starts the model: the flow gives it the current step as it is hosted. The later
    // steps' views are read by address at their first showing, so that the sign-in step holds
    // none of their types.
    Component {
        id: permissionsScreen

        Loader {
            id: permissionsView

            focus: true
            Component.onCompleted: setSource("qrc:/Lirwen/Onboarding/PermissionsSetupView.qml", {
                "objectName": "permissionsStep",
                "viewModel": flow.hosted(flow.stepViews.permissions("permissions", permissionsView))
            })
        }
    }
    Component {
        id: microphoneScreen

        Loader {
            id: microphoneView

            focus: true
            Component.onCompleted: setSource("qrc:/Lirwen/Onboarding/MicrophoneSetupView.qml", {
                "objectName": "microphoneStep",
                "viewModel": flow.hosted(flow.stepViews.microphone(microphoneView))
            })
        }
    }
    Component {
        id: languageScreen

        Loader {
            id: languageView

            focus: true
            Component.onCompleted: setSource("qrc:/Lirwen/Onboarding/LanguageSettingsView.qml", {
                "objectName": "languageStep",
                "viewModel": flow.hosted(flow.stepViews.languages(languageView))
            })
        }
    }
    Component {
        id: shortcutScreen

        Loader {
            id: shortcutView

            focus: true
            Component.onCompleted: setSource("qrc:/Lirwen/Onboarding/ShortcutStepView.qml", {
                "objectName": "shortcutStep",
                "viewModel": flow.hosted(flow.stepViews.shortcut(shortcutView)),
                "sectionModel": flow.stepViews.shortcutSection
            })
        }
    }
    Component {
        id: learnScreen

        Loader {
            id: learnView

            focus: true
            Component.onCompleted: setSource("qrc:/Lirwen/Onboarding/LearnView.qml", {
                "objectName": "learnStep",
                "viewModel": flow.hosted(flow.stepViews.learn("learnMessage", learnView))
            })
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
