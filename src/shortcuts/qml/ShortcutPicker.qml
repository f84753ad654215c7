pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import Lirwen.Shortcuts

// The picker under a settings row's control: the two presets, the stored custom shortcut,
// and "Customize..."; a press outside closes it.
Popup {
    id: picker

    required property ShortcutRowModel model

    objectName: "shortcutPicker"
    visible: model.showingShortcutPicker
    padding: 8
    // The list is at most 340 wide.
    width: 300
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    focus: true
    onClosed: model.showingShortcutPicker = false
    // The keyboard starts on the checked line, else on the first.
    onOpened: {
        let first = null;
        for (let i = 0; i < lines.children.length; ++i) {
            const line = lines.children[i];
            if (!line.visible || !line.activeFocusOnTab)
                continue;
            if (!first)
                first = line;
            if (line.modelData !== undefined && line.modelData.checked) {
                first = line;
                break;
            }
        }
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason);
    }

    function holds(item) {
        for (let i = item; i; i = i.parent) {
            if (i === lines)
                return true;
        }
        return false;
    }

    // The line's shortcut in words, for the accessibility bus.
    function spoken(line) {
        const caps = line.shortcut ? line.shortcut.caps.map(cap => cap.label).join(" + ") : "";
        return line.doubleTap ? "Double tap " + caps : caps;
    }

    background: PopupChrome {}
    contentItem: Column {
        id: lines

        spacing: 4

        Repeater {
            model: picker.model.pickerLines

            PickerMenuButton {
                id: line

                required property var modelData

                objectName: "pickerLine_" + modelData.optionName
                width: lines.width
                visible: modelData.option !== 2
                Accessible.name: picker.spoken(modelData)
                Accessible.checkable: true
                Accessible.checked: modelData.checked
                onClicked: picker.model.select(modelData.option)

                Column {
                        spacing: 4
                        anchors.verticalCenter: parent.verticalCenter

                        Text {
                            objectName: "recommended_" + line.modelData.optionName
                            visible: line.modelData.recommended
                            text: "Recommended"
                            textFormat: Text.PlainText
                            font: Typography.caption
                            color: PelkoPalette.labelSecondary
                        }
                        ShortcutLabel {
                            doubleTap: line.modelData.doubleTap
                            shortcut: line.modelData.shortcut
                        }
                }
                SymbolIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: line.modelData.checked
                    name: "checkmark"
                    pixelSize: Typography.captionSize
                    color: PelkoPalette.labelSecondary
                }
            }
        }
        Rectangle {
            width: lines.width
            height: 9
            color: "transparent"

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: PelkoPalette.separator
            }
        }
        Repeater {
            model: picker.model.pickerLines

            PickerMenuButton {
                id: customLine

                required property var modelData

                objectName: "pickerLine_currentCustom"
                width: lines.width
                visible: modelData.option === 2
                Accessible.name: picker.spoken(modelData)
                Accessible.checkable: true
                Accessible.checked: modelData.checked
                onClicked: picker.model.select(2)

                ShortcutLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    doubleTap: false
                    shortcut: customLine.modelData.shortcut
                }
                SymbolIcon {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: customLine.modelData.checked
                    name: "checkmark"
                    pixelSize: Typography.captionSize
                    color: PelkoPalette.labelSecondary
                }
            }
        }
        PickerMenuButton {
            objectName: "customize"
            width: lines.width
            Accessible.name: "Customize..."
            onClicked: picker.model.select(3)

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Customize..."
                textFormat: Text.PlainText
                font: Typography.body
                color: PelkoPalette.labelPrimary
            }
        }
    }
}
