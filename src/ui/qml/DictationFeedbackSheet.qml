import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// The feedback sheet of a history row: what was expected instead, whether the texts may be
// shared, then a thank-you that closes by itself. Tab goes field, checkbox, Cancel, Send
// feedback; Escape cancels.
Dialog {
    id: dialog

    property FeedbackSheetModel sheet: null

    objectName: "feedbackSheet"
    modal: true
    visible: sheet !== null && sheet.shown
    anchors.centerIn: Overlay.overlay
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onRejected: if (sheet) sheet.cancel()
    onOpened: if (sheet && !sheet.sent) field.forceActiveFocus()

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
        implicitHeight: dialog.sheet && dialog.sheet.sent ? thanks.implicitHeight : form.implicitHeight

        Column {
            id: form

            objectName: "feedbackForm"
            width: parent.width
            spacing: 14
            visible: !(dialog.sheet && dialog.sheet.sent)

            Text {
                width: parent.width
                text: "Thank you for taking the time to provide feedback on this dictation. Please share what you expected instead and optionally share the original and formatted texts with us to help us improve the dictation."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Typography.headline
                color: PelkoPalette.labelPrimary
            }
            // Three to six lines high; a longer text scrolls.
            TextScroller {
                objectName: "feedbackScroller"
                editor: field
                width: parent.width
                height: Math.min(Math.max(field.implicitHeight, field.lineHeight * 3 + field.topPadding
                                          + field.bottomPadding),
                                 field.lineHeight * 6 + field.topPadding + field.bottomPadding)

                T.TextArea.flickable: T.TextArea {
                    id: field

                    objectName: "feedbackField"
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
                    placeholderText: "Describe what you expected instead"
                    placeholderTextColor: PelkoPalette.labelTertiary
                    activeFocusOnTab: true
                    selectByMouse: true
                    text: dialog.sheet ? dialog.sheet.reason : ""
                    onTextChanged: if (dialog.sheet && dialog.sheet.reason !== text) dialog.sheet.reason = text
                    KeyNavigation.priority: KeyNavigation.BeforeItem
                    KeyNavigation.tab: share
                    Keys.onTabPressed: share.forceActiveFocus()

                    FontMetrics {
                        id: fontMetrics

                        font: field.font
                    }
                    background: Rectangle {
                        radius: 6
                        color: "#ffffff"
                        border.width: field.activeFocus ? 2 : 1
                        border.color: field.activeFocus ? PelkoPalette.color("#007AFF", 0.6) : PelkoPalette.color("#000000", 0.16)
                    }
                    Text {
                        x: field.leftPadding
                        y: field.topPadding
                        visible: field.text.length === 0 && !field.preeditText
                        text: field.placeholderText
                        textFormat: Text.PlainText
                        color: field.placeholderTextColor
                        font: field.font
                    }
                }
            }
            Text {
                objectName: "validationMessage"
                visible: dialog.sheet !== null && dialog.sheet.showsValidation
                text: "Please describe what you expected instead."
                textFormat: Text.PlainText
                font: Typography.caption
                color: PelkoPalette.systemRed
            }
            T.CheckBox {
                id: share

                objectName: "shareTextsCheckbox"
                checked: dialog.sheet !== null && dialog.sheet.shareTexts
                onToggled: if (dialog.sheet) dialog.sheet.shareTexts = checked
                text: "Share texts"
                focusPolicy: Qt.StrongFocus
                implicitWidth: box.width + 6 + label.implicitWidth
                implicitHeight: 18

                indicator: Rectangle {
                    id: box

                    width: 14
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    radius: 3
                    color: share.checked ? PelkoPalette.appAccent : "#ffffff"
                    border.width: share.activeFocus ? 2 : 1
                    border.color: share.checked ? PelkoPalette.appAccent : PelkoPalette.color("#000000", 0.25)

                    SymbolIcon {
                        anchors.centerIn: parent
                        visible: share.checked
                        name: "checkmark"
                        pixelSize: 12
                        color: "#ffffff"
                    }
                }
                contentItem: Text {
                    id: label

                    leftPadding: box.width + 6
                    verticalAlignment: Text.AlignVCenter
                    text: share.text
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: PelkoPalette.labelPrimary
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8

                AppSecondaryButton {
                    objectName: "cancelButton"
                    text: "Cancel"
                    bordered: true
                    onClicked: dialog.sheet.cancel()
                }
                AppPrimaryButton {
                    objectName: "sendButton"
                    text: "Send feedback"
                    tint: PelkoPalette.appAccent
                    onClicked: dialog.sheet.send()
                }
            }
        }
        Column {
            id: thanks

            objectName: "thankYou"
            width: parent.width
            topPadding: 20
            bottomPadding: 20
            spacing: 12
            visible: dialog.sheet !== null && dialog.sheet.sent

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
                font.family: Typography.family
                font.pixelSize: Typography.title2Size
                font.weight: Font.DemiBold
                color: PelkoPalette.labelPrimary
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Your feedback has been sent."
                textFormat: Text.PlainText
                font: Typography.subheadline
                color: PelkoPalette.labelSecondary
            }
        }
    }
}
