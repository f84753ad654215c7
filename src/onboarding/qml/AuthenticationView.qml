import Lirwen.Kit
import Lirwen.Onboarding
import QtQuick
import QtQuick.Controls

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The sign-in screen: the choice of method, welcome back for an address of another provider,
// or the e-mail forms, with the manager's error under them. The column scrolls only while it
// does not fit.
Item {
    id: screen

    required property AuthenticationViewModel viewModel
    readonly property AuthActivity activity: viewModel.activity
    readonly property bool fits: column.implicitHeight <= height

    objectName: "authenticationView"
    Accessible.role: Accessible.Pane
    Accessible.name: viewModel.title

    Flickable {
        id: flick

        objectName: "signInScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        interactive: !screen.fits
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            objectName: "signInScrollBar"
            policy: screen.fits ? ScrollBar.AlwaysOff : ScrollBar.AlwaysOn
            visible: !screen.fits
        }

        Column {
            id: column

            objectName: "signInColumn"
            anchors.horizontalCenter: parent.horizontalCenter
            y: screen.fits ? (flick.height - implicitHeight) / 2 : 0
            width: 400

            // Header block.
            Item {
                width: parent.width
                height: header.implicitHeight + 60 + 48

                Column {
                    id: header

                    y: 60
                    width: parent.width
                    spacing: 24

                    Row {
                        objectName: "signInLogoRow"
                        visible: screen.viewModel.step === "initial"
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8

                        Logo {
                            width: 56
                            height: 56
                            color: PelkoPalette.labelPrimary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Pelko"
                            textFormat: Text.PlainText
                            font.family: Typography.family
                            font.pixelSize: 36
                            font.weight: Font.Bold
                            color: PelkoPalette.labelPrimary
                        }
                    }
                    Column {
                        x: 20
                        width: parent.width - 40
                        spacing: 16

                        Text {
                            objectName: "signInTitle"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: screen.viewModel.title
                            textFormat: Text.PlainText
                            font.family: Typography.family
                            font.pixelSize: 30
                            font.weight: Font.Bold
                            color: PelkoPalette.labelPrimary
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        Text {
                            objectName: "signInSubtitle"
                            visible: text !== ""
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: screen.viewModel.subtitle
                            textFormat: Text.PlainText
                            font: Typography.title3
                            color: PelkoPalette.labelSecondary
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                }
            }

            // Step area: 320 wide between 40-point margins.
            Item {
                width: parent.width
                height: stepLoader.implicitHeight

                Loader {
                    id: stepLoader

                    objectName: "signInStepArea"
                    x: 40
                    width: 320
                    sourceComponent: screen.viewModel.step === "welcomeBackProvider" ? welcomeBackStep
                        : screen.viewModel.step === "email" ? emailStep : initialStep
                    // A disabled button takes no hover: the area around the buttons tells why.
                    HoverTooltip.text: screen.viewModel.serviceNotice
                    Component.onCompleted: screen.viewModel.restoreLastEmail()
                }
            }

            // What this build lacks to sign in at all.
            Item {
                visible: screen.viewModel.serviceNotice !== ""
                width: parent.width
                height: visible ? serviceNoticeText.implicitHeight + 24 : 0

                Text {
                    id: serviceNoticeText

                    objectName: "serviceNotice"
                    x: 40
                    y: 24
                    width: parent.width - 80
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: screen.viewModel.serviceNotice
                    textFormat: Text.PlainText
                    font: Typography.callout
                    color: PelkoPalette.labelSecondary
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // Error line.
            Item {
                visible: screen.activity.errorMessage !== ""
                width: parent.width
                height: visible ? errorText.implicitHeight + 24 : 0

                Text {
                    id: errorText

                    objectName: "signInError"
                    x: 40
                    y: 24
                    width: parent.width - 80
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: screen.activity.errorMessage
                    textFormat: Text.PlainText
                    font: Typography.callout
                    color: PelkoPalette.systemRed
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Component {
        id: initialStep

        Column {
            spacing: 32

            Column {
                width: parent.width
                spacing: 32

                Column {
                    width: parent.width
                    spacing: 8

                    DisabledCursorArea {
                        width: parent.width

                        AuthOptionButton {
                            objectName: "googleOption"
                            anchors.fill: parent
                            text: "Continue with Google"
                            googleMark: true
                            loading: screen.activity.googleLoading
                            enabled: !screen.activity.inProgress && screen.viewModel.canSignIn
                            Accessible.description: screen.viewModel.serviceNotice
                            showsBadge: screen.viewModel.lastLoginMethod === "google"
                            onClicked: screen.viewModel.signInWithGoogle()
                        }
                    }
                    DisabledCursorArea {
                        width: parent.width

                        AuthOptionButton {
                            objectName: "appleOption"
                            anchors.fill: parent
                            text: "Continue with Apple"
                            symbol: "apple.logo"
                            loading: screen.activity.appleLoading
                            enabled: !screen.activity.inProgress && screen.viewModel.canSignIn
                            Accessible.description: screen.viewModel.serviceNotice
                            showsBadge: screen.viewModel.lastLoginMethod === "apple"
                            onClicked: screen.viewModel.signInWithApple()
                        }
                    }
                    DisabledCursorArea {
                        visible: !screen.viewModel.isEmailEntryExpanded
                        width: parent.width

                        AuthOptionButton {
                            objectName: "emailOption"
                            anchors.fill: parent
                            text: "Continue with Email"
                            symbol: "envelope"
                            enabled: !screen.activity.inProgress && screen.viewModel.canSignIn
                            Accessible.description: screen.viewModel.serviceNotice
                            showsBadge: screen.viewModel.lastLoginMethod === "email"
                            onClicked: screen.viewModel.openEmailEntry()
                        }
                    }
                    Column {
                        visible: screen.viewModel.isEmailEntryExpanded
                        width: parent.width
                        topPadding: 8
                        spacing: 16

                        AuthOutlinedTextField {
                            id: emailField

                            objectName: "emailEntryField"
                            width: parent.width
                            placeholder: "Enter an email address"
                            text: screen.viewModel.email
                            isFocused: screen.viewModel.focusedField === 0
                            locked: screen.activity.inProgress
                            hints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                            onEdited: value => screen.viewModel.setEmail(value)
                            onAccepted: screen.viewModel.returnInEmail()
                            onFocusTaken: screen.viewModel.focusedField = 0
                            input.onActiveFocusChanged: {
                                if (!input.activeFocus && screen.viewModel.focusedField === 0)
                                    screen.viewModel.focusedField = -1;
                            }

                            Connections {
                                target: screen.viewModel

                                function onFocusedFieldChanged() {
                                    if (screen.viewModel.focusedField === 0)
                                        emailField.takeFocus();
                                    else if (emailField.input.activeFocus)
                                        emailField.input.focus = false;
                                }
                            }
                        }
                        // Its help says why it waits, so the wrapper, which takes hover while the
                        // button is disabled, carries it.
                        DisabledCursorArea {
                            width: parent.width
                            HoverTooltip.text: screen.viewModel.emailButtonTooltip

                            AuthOptionButton {
                                objectName: "emailContinueButton"
                                anchors.fill: parent
                                text: screen.viewModel.emailButtonTitle
                                loading: screen.activity.emailLoading
                                enabled: screen.viewModel.emailButtonEnabled
                                showsBadge: screen.viewModel.lastLoginMethod === "email"
                                onClicked: screen.viewModel.submitEmail()
                            }
                        }
                    }
                }

                Column {
                    visible: screen.viewModel.offersGuest
                    width: parent.width
                    spacing: 32

                    Row {
                        objectName: "orDivider"
                        width: parent.width

                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: (parent.width - orText.width) / 2
                            height: 1
                            color: Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g,
                                PelkoPalette.labelSecondary.b, 0.2)
                        }
                        Text {
                            id: orText

                            leftPadding: 8
                            rightPadding: 8
                            text: "OR"
                            textFormat: Text.PlainText
                            font.family: Typography.family
                            font.pixelSize: Typography.caption2Size
                            font.weight: Font.Bold
                            color: PelkoPalette.labelSecondary
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: (parent.width - orText.width) / 2
                            height: 1
                            color: Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g,
                                PelkoPalette.labelSecondary.b, 0.2)
                        }
                    }
                    DisabledCursorArea {
                        width: parent.width

                        AuthOptionButton {
                            objectName: "guestOption"
                            anchors.fill: parent
                            text: "Continue without an account"
                            symbol: "person.crop.circle"
                            loading: screen.activity.guestLoading
                            enabled: !screen.activity.inProgress && screen.viewModel.canSignIn
                            Accessible.description: screen.viewModel.serviceNotice
                            onClicked: screen.viewModel.continueWithoutAccount()
                        }
                    }
                }
            }

            Column {
                objectName: "termsBlock"
                visible: screen.viewModel.hasLegalLinks
                width: parent.width
                spacing: 4

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "By continuing, you agree to Pelko's"
                    textFormat: Text.PlainText
                    font: Typography.caption
                    color: PelkoPalette.labelSecondary
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 4

                    AuthTextLink {
                        objectName: "termsLink"
                        text: "Terms of Service"
                        textColor: PelkoPalette.appAccent
                        textFont: Qt.font({ family: Typography.family, pixelSize: Typography.captionSize,
                            weight: Font.Bold })
                        onClicked: screen.viewModel.openTermsOfService()
                    }
                    Text {
                        text: "and"
                        textFormat: Text.PlainText
                        font: Typography.caption
                        color: PelkoPalette.labelSecondary
                    }
                    AuthTextLink {
                        objectName: "privacyLink"
                        text: "Privacy Policy"
                        textColor: PelkoPalette.appAccent
                        textFont: Qt.font({ family: Typography.family, pixelSize: Typography.captionSize,
                            weight: Font.Bold })
                        onClicked: screen.viewModel.openPrivacyPolicy()
                    }
                }
            }
        }
    }

    Component {
        id: welcomeBackStep

        Column {
            spacing: 24

            AuthEmailDisplayField {
                width: parent.width
                email: screen.viewModel.email
            }
            Column {
                width: parent.width
                spacing: 16

                DisabledCursorArea {
                    visible: screen.viewModel.detectedProvider === "google"
                    width: parent.width

                    AuthOptionButton {
                        objectName: "welcomeBackGoogle"
                        anchors.fill: parent
                        text: "Continue with Google"
                        googleMark: true
                        hoverFill: false
                        loading: screen.activity.googleLoading
                        enabled: !screen.activity.inProgress && screen.viewModel.canSignIn
                        Accessible.description: screen.viewModel.serviceNotice
                        onClicked: screen.viewModel.signInWithGoogle()
                    }
                }
                DisabledCursorArea {
                    visible: screen.viewModel.detectedProvider === "apple"
                    width: parent.width

                    AuthOptionButton {
                        objectName: "welcomeBackApple"
                        anchors.fill: parent
                        text: "Continue with Apple"
                        symbol: "apple.logo"
                        hoverFill: false
                        loading: screen.activity.appleLoading
                        enabled: !screen.activity.inProgress && screen.viewModel.canSignIn
                        Accessible.description: screen.viewModel.serviceNotice
                        onClicked: screen.viewModel.signInWithApple()
                    }
                }
                DisabledCursorArea {
                    anchors.horizontalCenter: parent.horizontalCenter

                    AuthTextLink {
                        objectName: "welcomeBackDifferent"
                        anchors.fill: parent
                        text: "Try a different email or login method"
                        enabled: !screen.activity.inProgress
                        onClicked: screen.viewModel.returnToInitialStep()
                    }
                }
            }
        }
    }

    Component {
        id: emailStep

        EmailAuthView {
            form: screen.viewModel.emailForm
        }
    }
    // The screen's own tooltips ("Enter a valid email address to continue") wherever it shows:
    // in the onboarding, after a sign-out and in the account sheets, above the sheet's scrim.
    TooltipHost {}
}
