import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Controls

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The main window's content once the user is let in: the sidebar, the page in the right pane,
// the update-required banner over its bottom, and the settings card as a layer over the
// dimmed window. The account sheet is the shell's; the tooltip host sits at the root.
Rectangle {
    id: root

    required property DashboardViewModel dashboard
    // The shell's account sheet; its root may emit closed() when it is done.
    required property Component accountSheet
    readonly property var cardSpring: Motion.spring(0.4, 0.86)
    // What the window must keep at least.
    readonly property size minimumSize: Qt.size(700, 450)

    // The last control under the card that had the keyboard: it gets it back when the card
    // closes, however the card was opened.
    property Item focusBeforeCard: null
    readonly property Item windowFocus: Window.activeFocusItem

    implicitWidth: 1060
    implicitHeight: 750
    color: PelkoPalette.appPageBackground
    onWindowFocusChanged: {
        for (let item = windowFocus; item; item = item.parent) {
            if (item === content) {
                focusBeforeCard = windowFocus;
                return;
            }
        }
    }

    Item {
        id: content

        anchors.fill: parent
        // Under the card nothing takes the keyboard.
        enabled: !root.dashboard.showSettingsOverlay

        SidebarMenuView {
            id: sidebar

            objectName: "sidebar"
            width: 240
            height: parent.height
            viewModel: root.dashboard.sidebar
            selection: root.dashboard.selection
            // lirwen::SoftwareUpdateChecking is the app library's, which has no QML module for qmllint.
            updater: root.dashboard.updater // qmllint disable type
            onSelected: item => root.dashboard.select(item)
            onSettingsTapped: root.dashboard.presentSettings("")
        }
        Rectangle {
            id: pane

            objectName: "rightPane"
            anchors.left: sidebar.right
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            radius: 16
            color: PelkoPalette.windowBackground
            clip: true

            RightPaneView {
                anchors.fill: parent
                anchors.margins: 1
                dashboard: root.dashboard
            }
            Rectangle {
                objectName: "rightPaneBorder"
                anchors.fill: parent
                radius: 16
                color: "transparent"
                border.width: 1
                border.color: PelkoPalette.appBorder
            }
        }
        Loader {
            objectName: "bannerSlot"
            anchors.left: pane.left
            anchors.leftMargin: 16
            anchors.right: pane.right
            anchors.rightMargin: 20
            anchors.bottom: pane.bottom
            anchors.bottomMargin: 20
            active: root.dashboard.isUpdateRequired

            sourceComponent: DashboardMinimumVersionBanner {
                objectName: "updateBanner"
                onUpdate: root.dashboard.checkForUpdates()
            }
        }
    }
    Rectangle {
        id: backdrop

        objectName: "settingsBackdrop"
        anchors.fill: parent
        z: 10
        color: PelkoPalette.appScrim
        visible: root.dashboard.showSettingsOverlay
        opacity: visible ? 1 : 0

        Behavior on opacity {
            NumberAnimation {
                duration: root.cardSpring.duration
            }
        }
        // Any click outside the card closes it at once.
        MouseArea {
            anchors.fill: parent
            onClicked: root.dashboard.closeSettings()
        }
    }
    Loader {
        id: card

        objectName: "settingsCardSlot"
        anchors.centerIn: parent
        // A window smaller than the card (a small or scaled screen) keeps it whole; its pages scroll.
        width: Math.min(780, root.width - 16)
        height: Math.min(620, root.height - 16)
        z: 11
        active: root.dashboard.showSettingsOverlay
        focus: active
        sourceComponent: cardComponent

        // A new settings page is a new card, starting at its own section.
        Connections {
            target: root.dashboard
            function onSettingsPageChanged() {
                if (card.active) {
                    card.sourceComponent = null;
                    card.sourceComponent = cardComponent;
                }
            }
        }
    }
    Component {
        id: cardComponent

        FocusScope {
            id: cardScope

            property real enter: 0

            objectName: "settingsCard"
            width: card.width
            height: card.height
            focus: true
            opacity: enter
            scale: 0.94 + 0.06 * enter
            transform: Translate {
                y: 10 * (1 - cardScope.enter)
            }
            Keys.onEscapePressed: root.dashboard.closeSettings()
            Component.onCompleted: {
                enterAnimation.start();
                forceActiveFocus();
            }
            Component.onDestruction: {
                if (root.focusBeforeCard && root.focusBeforeCard.visible)
                    // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
                    Qt.callLater(() => { // qmllint disable type
                        if (root.focusBeforeCard)
                            root.focusBeforeCard.forceActiveFocus(Qt.TabFocusReason);
                    });
            }

            NumberAnimation {
                id: enterAnimation

                target: cardScope
                property: "enter"
                from: 0
                to: 1
                duration: root.cardSpring.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: root.cardSpring.bezierCurve
            }
            Shadow {
                anchors.fill: parent
                anchors.margins: -margin
                cornerRadius: 18
                radius: 20
                offsetY: 10
                color: PelkoPalette.appShadow
            }
            // Read at the card's first opening, by address; the card is made anew for
            // each settings page, so its model is set once.
            Loader {
                anchors.fill: parent
                Component.onCompleted: setSource("qrc:/Lirwen/Settings/SettingsPageView.qml", {
                    "objectName": "settingsCardFrame",
                    "cornerRadius": 18,
                    "viewModel": root.dashboard.settingsPage,
                    "generalSettingsModel": root.dashboard.generalSettings,
                    "pages": root.dashboard.settingsPages
                })
            }
        }
    }
    Popup {
        id: accountSheetPopup

        objectName: "accountSheet"
        modal: true
        focus: true
        anchors.centerIn: Overlay.overlay
        padding: 0
        closePolicy: Popup.CloseOnEscape
        visible: root.dashboard.showAccountSheet
        onClosed: root.dashboard.dismissAccountSheet()

        background: Rectangle {
            radius: 12
            color: PelkoPalette.windowBackground
            border.width: 1
            border.color: PelkoPalette.appBorder
        }
        Overlay.modal: Rectangle {
            color: PelkoPalette.appScrim
        }
        contentItem: Loader {
            focus: true
            active: root.dashboard.showAccountSheet
            sourceComponent: root.accountSheet
            // Loader.item is a QObject to qmllint: the loaded view's type is known only at run time.
            onLoaded: if (item.closed !== undefined) item.closed.connect(root.dashboard.dismissAccountSheet) // qmllint disable type
        }
    }
    // The feedback sheet is read and made at its first showing, by address, and then kept:
    // its closing and the focus it gives back stay as they are.
    Loader {
        id: feedbackSheet

        function make() {
            if (!item && root.dashboard.sidebar.feedbackSheet.shown)
                setSource("qrc:/Lirwen/Ui/FeedbackSheetView.qml", {
                    "sheet": root.dashboard.sidebar.feedbackSheet
                });
        }

        Component.onCompleted: make()

        Connections {
            target: root.dashboard.sidebar.feedbackSheet
            function onShownChanged() {
                feedbackSheet.make();
            }
        }
    }
    TooltipHost {}
}
