import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// The main window's feedback sheet: a short message, then a thank-you that closes by itself.
// Escape acts as Cancel.
Dialog {
    id: dialog

    required property FeedbackSheetModel sheet

    objectName: "mainFeedbackSheet"
    modal: true
    visible: sheet.shown
    anchors.centerIn: Overlay.overlay
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onRejected: sheet.cancel()
    onOpened: if (!sheet.sent) field.forceActiveFocus()

    background: Rectangle {
        radius: 12
        color: PelkoPalette.windowBackground
        border.width: 1
        border.color: PelkoPalette.appBorder
    }
    Overlay.modal: Rectangle {
        color: PelkoPalette.appScrim
    }
    FocusReturn {
        popup: dialog
    }

    contentItem: Item {
        implicitWidth: 420
        implicitHeight: dialog.sheet.sent ? thanks.implicitHeight : form.implicitHeight

        Column {
            id: form

            objectName: "feedbackForm"
            width: parent.width
            spacing: 12
            visible: !dialog.sheet.sent

            Text {
                text: "Send feedback"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font: Typography.headline
            }
            Text {
                width: parent.width
                text: "Tell us what you expected instead and what went wrong. We'll use this to improve Pelko."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PelkoPalette.labelSecondary
                font: Typography.subheadline
            }
            // Three to eight lines high; a longer message scrolls.
            TextScroller {
                objectName: "feedbackMessageScroller"
                editor: field
                width: parent.width
                height: Math.min(Math.max(field.implicitHeight, field.lineHeight * 3 + field.topPadding
                                          + field.bottomPadding),
                                 field.lineHeight * 8 + field.topPadding + field.bottomPadding)

                T.TextArea.flickable: T.TextArea {
                    id: field

                    objectName: "feedbackMessageField"
                    FieldKeys.tabMovesFocus: true
                    readonly property real lineHeight: fontMetrics.lineSpacing

                    padding: 6
                    leftPadding: 8
                    rightPadding: 8
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: Typography.body
                    color: PelkoPalette.labelPrimary
                    selectionColor: PelkoPalette.appAccentSoft
                    selectedTextColor: PelkoPalette.labelPrimary
                    placeholderText: "Your feedback"
                    Accessible.name: placeholderText
                    placeholderTextColor: PelkoPalette.labelTertiary
                    activeFocusOnTab: true
                    selectByMouse: true
                    text: dialog.sheet.reason
                    onTextChanged: if (dialog.sheet.reason !== text) dialog.sheet.reason = text
                    KeyNavigation.priority: KeyNavigation.BeforeItem
                    KeyNavigation.tab: cancel
                    Keys.onTabPressed: cancel.forceActiveFocus()

                    FontMetrics {
                        id: fontMetrics

                        font: field.font
                    }
                    Text {
                        x: field.leftPadding
                        y: field.topPadding
                        visible: field.length === 0
                        text: field.placeholderText
                        textFormat: Text.PlainText
                        color: field.placeholderTextColor
                        font: field.font
                    }
                    background: Rectangle {
                        radius: 6
                        color: PelkoPalette.textBackground
                        border.width: field.activeFocus ? 2 : 1
                        border.color: field.activeFocus ? PelkoPalette.color("#007AFF", 0.6) : PelkoPalette.color("#000000", 0.16)
                    }
                }
            }
            Text {
                objectName: "feedbackValidation"
                visible: dialog.sheet.showsValidation
                text: "Please enter a short message."
                Accessible.name: text
                textFormat: Text.PlainText
                color: PelkoPalette.systemRed
                font: Typography.caption
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                topPadding: 6

                AppSecondaryButton {
                    id: cancel

                    objectName: "feedbackCancel"
                    text: "Cancel"
                    bordered: true
                    KeyNavigation.tab: send
                    onClicked: dialog.sheet.cancel()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
                AppPrimaryButton {
                    id: send

                    objectName: "feedbackSend"
                    text: "Send feedback"
                    tint: PelkoPalette.appAccent
                    KeyNavigation.tab: field
                    onClicked: dialog.sheet.send()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                }
            }
        }
        Column {
            id: thanks

            objectName: "feedbackThanks"
            width: parent.width
            spacing: 12
            topPadding: 20
            bottomPadding: 20
            visible: dialog.sheet.sent
            opacity: visible ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.InOutQuad
                }
            }

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "checkmark.circle.fill"
                pixelSize: 44
                color: PelkoPalette.systemGreen
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Thank you"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: Typography.title2Size
                font.weight: Font.DemiBold
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Your feedback has been sent."
                Accessible.name: text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PelkoPalette.labelSecondary
                font: Typography.subheadline
            }
        }
    }
}
