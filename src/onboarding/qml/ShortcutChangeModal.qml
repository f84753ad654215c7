import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Settings
import Lirwen.Onboarding

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The flow's modal over the shortcut step: the shortcuts section without its header or the
// pairing alert. The keyboard stays inside; Escape closes it unless a recorder is taking keys.
Popup {
    id: modal

    required property ShortcutSetupViewModel viewModel
    required property ShortcutsSettingsSectionModel sectionModel

    function dismiss() {
        viewModel.isShortcutChangePresented = false;
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(600, parent ? parent.width - 48 : 600)
    modal: true
    focus: true
    visible: viewModel.isShortcutChangePresented
    closePolicy: Popup.CloseOnPressOutside
    padding: 24
    onClosed: dismiss()
    onOpened: content.forceActiveFocus()

    // The window dimmed under it; a press on it closes the modal.
    Overlay.modal: Rectangle {
        objectName: "shortcutModalBackdrop"
        color: Qt.rgba(0, 0, 0, 0.3)
    }

    background: Item {
        Shadow {
            anchors.fill: parent
            anchors.margins: -margin
            color: PelkoPalette.color("#000000", 0.18)
            radius: 20
            cornerRadius: 16
            offsetY: 10
        }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: PelkoPalette.windowBackground
        }
    }
    contentItem: FocusScope {
        id: content

        implicitHeight: column.implicitHeight
        focus: true
        Keys.onEscapePressed: event => {
            if (!modal.viewModel.isRecorderListening())
                modal.dismiss();
            else
                event.accepted = false;
        }

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 20

            RowLayout {
                Layout.fillWidth: true

                Text {
                    text: "Change Shortcut"
                    textFormat: Text.PlainText
                    color: PelkoPalette.labelPrimary
                    font.family: Typography.family
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Item {
                    Layout.fillWidth: true
                }
                PressableButton {
                    objectName: "closeButton"
                    text: "Close"
                    implicitWidth: 24
                    implicitHeight: 24
                    focusRadius: 12
                    onClicked: modal.dismiss()

                    contentItem: SymbolIcon {
                        name: "xmark.circle.fill"
                        pixelSize: 20
                        color: PelkoPalette.labelSecondary
                    }
                }
            }
            // Made at each opening and gone at each closing, as the settings page is: a row
            // left recording lets the keyboard go, and the next opening starts at rest.
            Loader {
                Layout.fillWidth: true
                active: modal.viewModel.isShortcutChangePresented

                sourceComponent: ShortcutsSettingsSection {
                    objectName: "shortcutsSection"
                    model: modal.sectionModel
                    showsRecommendedPairingAlert: false
                    showsTitle: false
                }
            }
            RowLayout {
                Layout.fillWidth: true

                Item {
                    Layout.fillWidth: true
                }
                PressableButton {
                    id: doneButton

                    objectName: "doneButton"
                    text: "Done"
                    implicitWidth: doneLabel.implicitWidth + 48
                    implicitHeight: doneLabel.implicitHeight + 16
                    focusRadius: 8
                    onClicked: modal.dismiss()

                    background: Rectangle {
                        radius: 8
                        color: PelkoPalette.color("#007AFF")
                    }
                    contentItem: Text {
                        id: doneLabel

                        text: doneButton.text
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: "white"
                        font.family: Typography.family
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
