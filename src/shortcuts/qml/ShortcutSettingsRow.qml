import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import Lirwen.Shortcuts

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// One shortcut settings row: title and subtitle, and the control that shows the selected
// shortcut and opens the picker of presets and a custom shortcut, or the recorder field while
// a custom shortcut is recorded.
Item {
    id: row

    required property ShortcutRowModel model
    property string title
    property string subtitle

    implicitWidth: 480
    implicitHeight: Math.max(texts.implicitHeight, controls.implicitHeight)
    Component.onCompleted: model.appeared()

    Column {
        id: texts

        width: row.width - controls.width - 12
        spacing: 4

        SettingsRowLabel {
            width: parent.width
            title: row.title
            subtitle: row.subtitle
        }
        Text {
            objectName: "rowNotice"
            width: parent.width
            visible: text !== ""
            text: row.model.notice
            Accessible.name: text
            textFormat: Text.PlainText
            font: Typography.caption
            color: PelkoPalette.systemOrange
            wrapMode: Text.WordWrap
        }
    }
    Item {
        id: controls

        anchors.right: parent.right
        implicitWidth: row.model.isRecordingCustom ? recorderLoader.implicitWidth : control.implicitWidth
        implicitHeight: row.model.isRecordingCustom ? recorderLoader.implicitHeight : control.implicitHeight
        width: implicitWidth
        height: implicitHeight

        Rectangle {
            id: control

            objectName: "pickerControl"
            visible: !row.model.isRecordingCustom
            anchors.right: parent.right
            implicitWidth: controlContent.implicitWidth + 20
            implicitHeight: controlContent.implicitHeight + 12
            width: implicitWidth
            height: implicitHeight
            radius: 6
            color: PelkoPalette.controlBackground
            // Reached by Tab; Space, Return or Down open the picker.
            readonly property bool visualFocus: activeFocus
            activeFocusOnTab: true
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: row.title + " shortcut"
            Accessible.description: row.subtitle
            Accessible.onPressAction: row.model.showingShortcutPicker = true
            Keys.onSpacePressed: row.model.showingShortcutPicker = true
            Keys.onReturnPressed: row.model.showingShortcutPicker = true
            Keys.onEnterPressed: row.model.showingShortcutPicker = true
            Keys.onDownPressed: row.model.showingShortcutPicker = true

            Row {
                id: controlContent

                anchors.centerIn: parent
                spacing: 8

                ShortcutLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    doubleTap: row.model.selectionShowsDoubleTap
                    shortcut: row.model.selectionShortcut
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.up.chevron.down"
                    pixelSize: Typography.captionSize
                    color: PelkoPalette.labelSecondary
                }
            }
            HoverCursor {
            }
            TapHandler {
                onTapped: row.model.showingShortcutPicker = true
            }
            FocusRing {
                cornerRadius: 6
            }
            ShortcutPicker {
                id: picker

                y: control.height + 4
                x: control.width - width
                model: row.model
                // The keyboard goes back to the control, not to the window; the offer of the
                // related shortcuts that the choice brought up keeps it until it closes.
                onClosed: {
                    if (row.model.showingRecommendedPairingAlert)
                        return;
                    const now = control.Window.activeFocusItem;
                    if (control.visible && (!now || !now.activeFocusOnTab || picker.holds(now)))
                        control.forceActiveFocus(Qt.OtherFocusReason);
                }
            }
        }
        Loader {
            id: recorderLoader

            anchors.right: parent.right
            active: row.model.isRecordingCustom

            sourceComponent: ShortcutRecorderView {
                objectName: "rowRecorder"
                viewModel: row.model.recorder
                controlHorizontalPadding: 10
                controlVerticalPadding: 6
                controlCornerRadius: 6
            }
        }
    }
    RecommendedPairingAlert {
        model: row.model
        onClosed: {
            const now = control.Window.activeFocusItem;
            if (control.visible && (!now || !now.activeFocusOnTab))
                control.forceActiveFocus(Qt.OtherFocusReason);
        }
    }
}
