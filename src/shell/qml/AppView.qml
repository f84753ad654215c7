import Lirwen.Kit
import Lirwen.Shell
import Lirwen.Ui
import QtQuick
import QtQuick.Controls

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The main window's content: the screen the view model chooses.
Rectangle {
    id: root

    required property AppViewModel viewModel

    implicitWidth: 1060
    implicitHeight: 750
    color: PelkoPalette.windowBackground

    // The desktop's own keys: quit the whole program in order, or close the window into the
    // tray (the program runs on).
    Shortcut {
        sequence: "Ctrl+Q"
        onActivated: root.viewModel.quitRequested()
    }
    Shortcut {
        sequence: "Ctrl+W"
        onActivated: root.Window.window.close()
    }

    // Below the designed size (a small or scaled screen) the screen keeps its layout and
    // scrolls, and the item that takes the keyboard focus is scrolled into view.
    Flickable {
        id: scroller

        readonly property bool overflows: contentWidth > width || contentHeight > height

        objectName: "windowScroller"
        anchors.fill: parent
        // The dashboard lays itself out down to its own minimum; the other screens keep the
        // designed size.
        // Loader.item is a QObject to qmllint: the loaded view's type is known only at run time.
        readonly property size screenMinimum: screenLoader.item && screenLoader.item.minimumSize !== undefined // qmllint disable type
            ? screenLoader.item.minimumSize : Qt.size(root.implicitWidth, root.implicitHeight)

        contentWidth: Math.max(width, screenMinimum.width)
        contentHeight: Math.max(height, screenMinimum.height)
        boundsBehavior: Flickable.StopAtBounds
        interactive: overflows
        clip: overflows
        ScrollBar.vertical: ScrollBar {
            objectName: "windowScrollBarVertical"
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        ScrollBar.horizontal: ScrollBar {
            objectName: "windowScrollBarHorizontal"
            policy: scroller.contentWidth > scroller.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        FocusReveal {
            flickable: scroller
        }
        Loader {
            id: screenLoader

            width: scroller.contentWidth
            height: scroller.contentHeight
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
                    color: PelkoPalette.labelSecondary
                    accessibilityLabel: "Loading..."
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Loading..."
                    textFormat: Text.PlainText
                    color: PelkoPalette.labelSecondary
                    font.family: Typography.family
                    font.pixelSize: Typography.bodySize
                }
            }
        }
    }

    // Each screen's views are read at its first showing, by address: a screen not shown takes
    // no memory for its types (signed in, neither the onboarding nor the sign-in is read).
    Component {
        id: onboardingScreen

        Loader {
            objectName: "onboarding"
            Component.onCompleted: setSource("qrc:/Lirwen/Onboarding/OnboardingView.qml", {
                "viewModel": root.viewModel.onboarding,
                "stepViews": root.viewModel.onboardingSteps
            })
        }
    }

    Component {
        id: signInScreen

        Loader {
            objectName: "signIn"
            Component.onCompleted: setSource("qrc:/Lirwen/Onboarding/AuthenticationView.qml", {
                "viewModel": root.viewModel.signIn
            })
        }
    }

    // The dashboard's views are read at its first showing, by address: at the onboarding or
    // the sign-in their types take no memory. Its model stays the same while it is shown.
    Component {
        id: dashboardScreen

        Loader {
            // Loader.item is a QObject to qmllint: the loaded view's type is known only at run time.
            readonly property var minimumSize: item ? item.minimumSize : undefined // qmllint disable type

            Component.onCompleted: setSource("qrc:/Lirwen/Ui/DashboardView.qml", {
                "objectName": "dashboard",
                "dashboard": root.viewModel.dashboard,
                "accountSheet": accountSheetContent
            })
        }
    }

    // A fresh sign-in screen each time the dashboard presents the sheet, read by address at
    // its first showing; the sheet's model clears the manager's error when the sheet goes.
    Component {
        id: accountSheetContent

        Loader {
            id: sheet

            signal closed

            focus: true
            Component.onCompleted: setSource("qrc:/Lirwen/Onboarding/AccountSheetContent.qml", {
                "objectName": "accountSheetContent",
                "viewModel": root.viewModel.accountSheet
            })
            onLoaded: {
                // Loader.item is a QObject to qmllint: the loaded view's type is known only at run time.
                item.closed.connect(sheet.closed); // qmllint disable type
                item.viewModel.open();
            }
            // Loader.item is a QObject to qmllint: the loaded view's type is known only at run time.
            Component.onDestruction: if (item && item.viewModel) item.viewModel.close() // qmllint disable type
        }
    }
}
