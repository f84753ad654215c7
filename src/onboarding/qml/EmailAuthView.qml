import Lirwen.Kit
import Lirwen.Onboarding
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The e-mail forms: one form for the model's step. The controller decides the focus; each
// form moves the caret to the field it names.
Item {
    id: view

    property EmailAuthFormController form: null
    readonly property AuthActivity activity: form ? form.activity : null

    objectName: "emailAuthView"
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader

        width: parent.width
        active: view.form !== null
        sourceComponent: {
            if (!view.form)
                return null;
            switch (view.form.step) {
            case "notVerified":
                return notVerifiedForm;
            case "signIn":
                return signInForm;
            case "signUp":
                return signUpForm;
            case "resetPassword":
                return resetForm;
            default:
                return sentNotice;
            }
        }
        onLoaded: if (view.form) view.form.appeared()
    }

    component BackLink: AuthTextLink {
        text: "Try a different email or login method"
        onClicked: view.form.backToInitial()
    }

    Component {
        id: notVerifiedForm

        Column {
            spacing: 24

            AuthEmailDisplayField {
                width: parent.width
                email: view.form.email
            }
            Column {
                width: parent.width
                spacing: 16

                Column {
                    width: parent.width
                    topPadding: 16
                    bottomPadding: 16
                    spacing: 8

                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "envelope.badge.shield.half.filled"
                        pixelSize: 48
                        color: PelkoPalette.labelSecondary
                    }
                    Text {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "We sent you a confirmation email when you signed up. Please click the link in that email to verify your account."
                        textFormat: Text.PlainText
                        font: Typography.callout
                        color: PelkoPalette.labelSecondary
                    }
                }
                DisabledCursorArea {
                    width: parent.width

                    AuthEmailPrimaryButton {
                        objectName: "resendButton"
                        anchors.fill: parent
                        title: "Resend Confirmation Email"
                        loadingTitle: "Sending..."
                        activity: view.activity
                        onClicked: view.form.resendConfirmation()
                    }
                }
                BackLink {
                    anchors.horizontalCenter: parent.horizontalCenter
                }
            }
        }
    }

    Component {
        id: signInForm

        Column {
            spacing: 24

            AuthEmailDisplayField {
                width: parent.width
                email: view.form.email
            }
            Column {
                width: parent.width
                spacing: 16

                AuthOutlinedSecureField {
                    id: password

                    objectName: "signInPassword"
                    width: parent.width
                    placeholder: "Enter your password"
                    text: view.form.password
                    isFocused: view.form.focusedField === 1
                    locked: view.activity.inProgress
                    onEdited: value => view.form.password = value
                    onAccepted: view.form.returnInPassword()
                    onFocusTaken: view.form.focusedField = 1
                    Component.onCompleted: if (view.form.focusedField === 1) takeFocus()

                    FieldFocus {
                        field: password
                        index: 1
                    }
                }
                DisabledCursorArea {
                    width: parent.width

                    AuthEmailPrimaryButton {
                        objectName: "signInButton"
                        anchors.fill: parent
                        title: "Sign In"
                        isEnabled: view.form.signInEnabled
                        activity: view.activity
                        onClicked: view.form.signIn()
                    }
                }
                Item {
                    width: parent.width
                    height: Math.max(differentLink.implicitHeight, forgotLink.implicitHeight)

                    BackLink {
                        id: differentLink

                        anchors.left: parent.left
                    }
                    AuthTextLink {
                        id: forgotLink

                        objectName: "forgotPasswordLink"
                        anchors.right: parent.right
                        text: "Forgot password?"
                        onClicked: view.form.forgotPassword()
                    }
                }
            }
        }
    }

    Component {
        id: signUpForm

        Column {
            spacing: 16

            Column {
                width: parent.width
                spacing: 8

                AuthEmailDisplayField {
                    width: parent.width
                    email: view.form.email
                }
                AuthOutlinedTextField {
                    id: fullName

                    objectName: "fullNameField"
                    width: parent.width
                    placeholder: "Full name"
                    text: view.form.fullName
                    isFocused: view.form.focusedField === 2
                    locked: view.activity.inProgress
                    onEdited: value => view.form.fullName = value
                    onAccepted: view.form.returnInFullName()
                    onFocusTaken: view.form.focusedField = 2
                    Component.onCompleted: if (view.form.focusedField === 2) takeFocus()

                    FieldFocus {
                        field: fullName
                        index: 2
                    }
                }
                Column {
                    width: parent.width
                    spacing: 4

                    AuthOutlinedSecureField {
                        id: newPassword

                        objectName: "signUpPassword"
                        width: parent.width
                        placeholder: "Create a password"
                        text: view.form.password
                        isFocused: view.form.focusedField === 1
                        locked: view.activity.inProgress
                        onEdited: value => view.form.password = value
                        onAccepted: view.form.returnInPassword()
                        onFocusTaken: view.form.focusedField = 1

                        FieldFocus {
                            field: newPassword
                            index: 1
                        }
                    }
                    Text {
                        text: "Password must be at least 6 characters"
                        textFormat: Text.PlainText
                        font: Typography.caption
                        color: PelkoPalette.labelSecondary
                    }
                }
            }
            DisabledCursorArea {
                width: parent.width

                AuthEmailPrimaryButton {
                    objectName: "createAccountButton"
                    anchors.fill: parent
                    title: "Create Account"
                    isEnabled: view.form.createAccountEnabled
                    activity: view.activity
                    onClicked: view.form.createAccount()
                }
            }
            BackLink {
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    Component {
        id: resetForm

        Column {
            spacing: 16

            AuthOutlinedTextField {
                id: resetEmail

                objectName: "resetEmailField"
                width: parent.width
                placeholder: "Enter your email address"
                text: view.form.email
                isFocused: view.form.focusedField === 0
                locked: view.activity.inProgress
                hints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                onEdited: value => view.form.setEmail(value)
                onAccepted: view.form.returnInResetEmail()
                onFocusTaken: view.form.focusedField = 0
                Component.onCompleted: if (view.form.focusedField === 0) takeFocus()

                FieldFocus {
                    field: resetEmail
                    index: 0
                }
            }
            DisabledCursorArea {
                width: parent.width

                AuthEmailPrimaryButton {
                    objectName: "sendResetButton"
                    anchors.fill: parent
                    title: "Send Reset Link"
                    isEnabled: view.form.resetEnabled
                    activity: view.activity
                    onClicked: view.form.sendResetLink()
                }
            }
            AuthTextLink {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Back to Sign In"
                onClicked: view.form.backToInitial()
            }
        }
    }

    Component {
        id: sentNotice

        Column {
            spacing: 24

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "envelope.badge.fill"
                pixelSize: 60
                color: PelkoPalette.appAccent
            }
            Text {
                x: 20
                width: parent.width - 40
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: view.form.step === "resetSent" ? "Click the link in the email to reset your password."
                    : "Click the link in the email to verify your account, then come back here to sign in."
                textFormat: Text.PlainText
                font: Typography.body
                color: PelkoPalette.labelSecondary
            }
            DisabledCursorArea {
                width: parent.width

                AuthEmailPrimaryButton {
                    objectName: "backToSignInButton"
                    anchors.fill: parent
                    title: "Back to Sign In"
                    activity: view.activity
                    onClicked: view.form.backToInitial()
                }
            }
        }
    }

    // Applies the controller's focus to one field: the caret goes in when it names the field,
    // and out when it names none.
    component FieldFocus: Connections {
        required property Item field
        required property int index

        target: view.form

        function onFocusedFieldChanged() {
            if (view.form.focusedField === index)
                field.takeFocus();
            else if (field.input.activeFocus)
                field.input.focus = false;
        }
    }
}
