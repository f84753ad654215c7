import Lirwen.Kit
import Lirwen.Settings
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The Account section: a signed-out card with "Sign in", or the user's names to edit and save,
// the e-mail address, and sign-out and deletion behind their confirmations.
Item {
    id: page

    required property AccountSettingsViewModel viewModel

    Component.onCompleted: viewModel.appeared()

    Connections {
        target: page.viewModel
        function onFocusResignRequested() {
            background.forceActiveFocus();
        }
    }
    Flickable {
        id: scroll

        anchors.fill: parent
        contentHeight: content.height + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // A click that no control takes ends the editing.
        Item {
            id: background

            objectName: "accountBackground"
            width: scroll.width
            height: Math.max(scroll.height, scroll.contentHeight)
            focus: true

            TapHandler {
                onTapped: page.viewModel.resignFocus()
            }
        }
        Column {
            id: content

            x: 20
            y: 20
            width: scroll.width - 40
            spacing: 16

            Text {
                text: "Account"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: Typography.title2Size
                font.weight: Font.DemiBold
            }
            Loader {
                width: parent.width
                sourceComponent: page.viewModel.isSignedIn ? signedIn : signedOut
            }
        }
    }
    Component {
        id: signedOut

        Rectangle {
            objectName: "signedOutCard"
            implicitHeight: 38 + 36
            radius: 12
            color: PelkoPalette.appCardBackground

            AccountAvatarView {
                id: avatar

                objectName: "accountAvatar"
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                size: 38
            }
            Text {
                anchors.left: avatar.right
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "Not signed in"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: Typography.bodySize
                font.weight: Font.DemiBold
            }
            AppSecondaryButton {
                objectName: "accountSignIn"
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                text: "Sign in"
                bordered: true
                onClicked: page.viewModel.signIn()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
            }
        }
    }
    Component {
        id: signedIn

        Column {
            spacing: 16

            Rectangle {
                objectName: "profileCard"
                width: parent.width
                height: rows.height
                radius: 12
                color: PelkoPalette.appCardBackground

                Column {
                    id: rows

                    x: 18
                    width: parent.width - 36

                    AccountProfileRow {
                        width: parent.width
                        label: "First name"

                        AccountNameField {
                            objectName: "firstNameField"
                            anchors.right: parent.right
                            placeholderText: "First name"
                            text: page.viewModel.firstNameDraft
                            onTextEdited: page.viewModel.firstNameDraft = text
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: PelkoPalette.separator
                    }
                    AccountProfileRow {
                        width: parent.width
                        label: "Last name"

                        AccountNameField {
                            objectName: "lastNameField"
                            anchors.right: parent.right
                            placeholderText: "Last name"
                            text: page.viewModel.lastNameDraft
                            onTextEdited: page.viewModel.lastNameDraft = text
                        }
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: PelkoPalette.separator
                    }
                    AccountProfileRow {
                        width: parent.width
                        label: "Email"

                        Text {
                            objectName: "emailText"
                            anchors.right: parent.right
                            width: Math.min(implicitWidth, parent.width)
                            text: page.viewModel.emailText
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideMiddle
                            color: PelkoPalette.labelPrimary
                            font: Typography.body
                        }
                    }
                }
            }
            Item {
                width: parent.width
                height: save.implicitHeight

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16

                    AppSecondaryButton {
                        objectName: "accountSignOut"
                        text: "Sign out"
                        bordered: true
                        onClicked: page.viewModel.showingSignOutConfirmation = true
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                    }
                    T.Button {
                        id: deleteButton

                        objectName: "accountDelete"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: implicitContentWidth
                        implicitHeight: implicitContentHeight
                        padding: 0
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: "Delete account"
                        onClicked: page.viewModel.showingDeleteAccountConfirmation = true
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        contentItem: Text {
                            text: "Delete account"
                            textFormat: Text.PlainText
                            color: PelkoPalette.systemRed
                            opacity: deleteButton.down ? 0.7 : 1
                            font: Typography.body
                        }
                        background: null

                        FocusRing {
                            cornerRadius: 4
                        }
                        HoverHandler {
                            cursorShape: Qt.PointingHandCursor
                        }
                    }
                }
                Text {
                    objectName: "profileSaveMessage"
                    anchors.right: save.left
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - 360)
                    visible: page.viewModel.profileSaveMessage.length > 0
                    text: page.viewModel.profileSaveMessage
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: PelkoPalette.labelSecondary
                    font: Typography.caption
                }
                AppPrimaryButton {
                    id: save

                    objectName: "accountSave"
                    anchors.right: parent.right
                    // The label at least 64 wide, inside the button's 16-point sides.
                    width: Math.max(implicitWidth, 64 + 32)
                    text: page.viewModel.isSavingProfile ? "" : "Save"
                    tint: PelkoPalette.appAccent
                    enabled: !page.viewModel.isSavingProfile && page.viewModel.hasProfileChanges
                    Accessible.name: "Save"
                    onClicked: page.viewModel.saveProfile()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()

                    CircularLoadingView {
                        objectName: "saveSpinner"
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        visible: page.viewModel.isSavingProfile
                    }
                }
            }
        }
    }
    AccountConfirmationDialog {
        objectName: "signOutConfirmation"
        title: "Sign out?"
        message: "Your dictation history stays on this device and you'll need to sign in again to see it."
        confirmText: "Sign Out"
        visible: page.viewModel.showingSignOutConfirmation
        onConfirmed: page.viewModel.confirmSignOut()
        onRejected: page.viewModel.showingSignOutConfirmation = false
        onClosed: page.viewModel.showingSignOutConfirmation = false
    }
    AccountConfirmationDialog {
        objectName: "deleteAccountConfirmation"
        title: "Delete Account"
        message: "Your account and all associated data will be permanently deleted. This action cannot be undone."
        confirmText: "Delete"
        visible: page.viewModel.showingDeleteAccountConfirmation
        onConfirmed: page.viewModel.confirmDeleteAccount()
        onRejected: page.viewModel.showingDeleteAccountConfirmation = false
        onClosed: page.viewModel.showingDeleteAccountConfirmation = false
    }
}
