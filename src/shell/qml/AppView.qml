import Lirwen.Kit
import Lirwen.Shell
import QtQuick

// The main window's content: the screen the view model chooses. The onboarding, the sign-in
// and the dashboard are titled stand-ins until their views exist.
Rectangle {
    id: root

    required property AppViewModel viewModel

    implicitWidth: 1060
    implicitHeight: 750
    color: Palette.windowBackground

    Loader {
        id: screenLoader

        anchors.fill: parent
        sourceComponent: {
            switch (root.viewModel.screen) {
            case AppViewModel.Loading:
                return loadingScreen;
            case AppViewModel.Onboarding:
                return onboardingScreen;
            case AppViewModel.SignIn:
                return signInScreen;
            default:
                return dashboardScreen;
            }
        }
    }

    Component {
        id: loadingScreen

        Item {
            objectName: "loading"

            Column {
                anchors.centerIn: parent
                spacing: 10

                CircularLoadingView {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 24
                    color: Palette.labelSecondary
                    accessibilityLabel: "Loading..."
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Loading..."
                    textFormat: Text.PlainText
                    color: Palette.labelSecondary
                    font.family: Typography.family
                    font.pixelSize: Typography.bodySize
                }
            }
        }
    }

    Component {
        id: onboardingScreen

        AppScreenStandIn {
            objectName: "onboarding"
            title: "Onboarding"
        }
    }

    Component {
        id: signInScreen

        AppScreenStandIn {
            objectName: "signIn"
            title: "Sign In"
        }
    }

    Component {
        id: dashboardScreen

        AppScreenStandIn {
            objectName: "dashboard"
            title: "Dashboard"
        }
    }
}
