import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Templates as T

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The main window's left column: logo and name with the Update capsule, one row per page, and
// the feedback and settings rows at the bottom.
Item {
    id: sidebar

    required property SidebarMenuViewModel viewModel
    required property string selection
    // The software updater (isUpdateAvailable, checkForUpdates()).
    required property QtObject updater

    signal selected(string item)
    signal settingsTapped()

    implicitWidth: 240

    Row {
        id: header

        objectName: "sidebarHeader"
        x: 16
        y: 20
        width: parent.width - 32
        height: 32
        spacing: 4

        Logo {
            width: 32
            height: 32
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Pelko"
            textFormat: Text.PlainText
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: Typography.title2Size
            font.weight: Font.DemiBold
        }
    }
    T.Button {
        id: update

        objectName: "sidebarUpdate"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: header.verticalCenter
        // lirwen::SoftwareUpdateChecking is the app library's, which has no QML module for qmllint.
        visible: sidebar.updater.isUpdateAvailable // qmllint disable type
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        padding: 0
        focusPolicy: Qt.StrongFocus
        Accessible.name: "Update"
        // lirwen::SoftwareUpdateChecking is the app library's, which has no QML module for qmllint.
        onClicked: sidebar.updater.checkForUpdates() // qmllint disable type
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        contentItem: Rectangle {
            objectName: "updateCapsule"
            implicitWidth: updateText.implicitWidth + 20
            implicitHeight: updateText.implicitHeight + 10
            radius: height / 2
            color: PelkoPalette.appAccent

            Text {
                id: updateText

                anchors.centerIn: parent
                text: "Update"
                textFormat: Text.PlainText
                color: "#ffffff"
                font.family: Typography.family
                font.pixelSize: Typography.captionSize
                font.weight: Font.DemiBold
            }
        }

        background: null

        FocusRing {
            cornerRadius: update.height / 2
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
    Column {
        objectName: "sidebarPages"
        x: 10
        y: header.y + header.height + 12
        width: parent.width - 20
        spacing: 6

        Repeater {
            model: sidebar.viewModel.visibleItems

            SidebarRowButton {
                id: row

                required property string modelData
                readonly property string badgeText: sidebar.viewModel.badgedItems.indexOf(modelData) >= 0 ? "New!" : ""

                objectName: "sidebarRow-" + modelData
                width: parent.width
                iconSystemName: sidebar.viewModel.iconSystemName(modelData)
                title: sidebar.viewModel.title(modelData)
                isSelected: sidebar.selection === modelData
                accessory: badgeText.length > 0 ? newBadge : null
                Accessible.name: title
                onClicked: sidebar.selected(modelData)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                FocusRing {}
            }
        }
    }
    Component {
        id: newBadge

        FeatureNewBadge {
            objectName: "newBadge"
            label: "New!"
        }
    }
    Column {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        x: 10
        width: parent.width - 20
        spacing: 12

        SidebarRowButton {
            id: feedback

            objectName: "sidebarFeedback"
            width: parent.width
            iconSystemName: "bubble.left.and.bubble.right"
            title: "Send feedback"
            Accessible.name: title
            onClicked: sidebar.viewModel.openFeedback()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            FocusRing {}
        }
        SidebarRowButton {
            id: settings

            objectName: "sidebarSettings"
            width: parent.width
            iconSystemName: "gearshape"
            title: "Settings"
            Accessible.name: title
            onClicked: sidebar.settingsTapped()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            FocusRing {}
        }
    }
}
