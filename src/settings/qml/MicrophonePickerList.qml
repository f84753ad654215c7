import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirwen.Settings

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The microphone popover's list: "Auto Detect", the built-in microphone and the others; it
// follows the device list while open. Up and Down move, Space chooses.
ScrollView {
    id: list

    required property MicrophonePickerModel model
    // The row that last had the keyboard: the rows are made afresh when a device comes or
    // goes, and that row takes the keyboard back, so Up and Down keep their place.
    property string focusedRow

    // A row was chosen: the popover's holder closes it.
    signal chosen()

    // The popover's first keyboard stop: the marked row. False when no row is marked.
    function takeFocus() {
        for (let i = 0; i < rowRepeater.count; ++i) {
            const entry = rowRepeater.itemAt(i);
            if (entry && entry.modelData.isSelected && entry.item) {
                entry.item.forceActiveFocus(Qt.TabFocusReason);
                return true;
            }
        }
        return false;
    }

    implicitHeight: Math.min(340, column.implicitHeight + 20)
    contentWidth: availableWidth

    ColumnLayout {
        id: column

        x: 10
        y: 10
        width: list.availableWidth - 20
        spacing: 12

        Repeater {
            id: rowRepeater

            model: list.model.rows

            Loader {
                id: entry

                required property var modelData
                required property int index

                Layout.fillWidth: true
                sourceComponent: modelData.kind === "divider" ? dividerRow
                    : modelData.kind === "heading" ? headingRow : optionRow

                Component {
                    id: dividerRow

                    Rectangle {
                        implicitHeight: 9
                        color: "transparent"

                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 1
                            color: PelkoPalette.separator
                        }
                    }
                }
                Component {
                    id: headingRow

                    Text {
                        text: entry.modelData.title
                        textFormat: Text.PlainText
                        font.family: Typography.family
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: PelkoPalette.labelSecondary
                    }
                }
                Component {
                    id: optionRow

                    OptionRow {
                        readonly property string key: entry.modelData.kind + ":" + entry.modelData.title

                        title: entry.modelData.title
                        subtitle: entry.modelData.subtitle
                        selected: entry.modelData.isSelected
                        // The choice rebuilds the rows, this one too: the popover is told first.
                        onClicked: {
                            const model = list.model;
                            const index = entry.index;
                            list.chosen();
                            model.choose(index);
                        }
                        onActiveFocusChanged: if (activeFocus) list.focusedRow = key
                        Component.onCompleted: {
                            const now = Window.activeFocusItem;
                            if (list.focusedRow === key && list.visible && !(now && now.activeFocusOnTab))
                                forceActiveFocus(Qt.OtherFocusReason);
                        }
                    }
                }
            }
        }
    }

    component OptionRow: T.Button {
        id: row

        property string title
        property string subtitle
        property bool selected

        implicitHeight: content.implicitHeight + 20
        padding: 0
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: title
        Accessible.checked: selected
        Keys.onUpPressed: nextItemInFocusChain(false).forceActiveFocus()
        Keys.onDownPressed: nextItemInFocusChain(true).forceActiveFocus()

        background: Rectangle {
            radius: 10
            color: row.hovered ? PelkoPalette.color("#000000", 0.06) : "transparent"
            border.width: row.visualFocus ? 2 : 1
            border.color: row.visualFocus ? PelkoPalette.appAccent
                : row.selected ? PelkoPalette.color("#000000", 0.4) : PelkoPalette.color("#000000", 0.2)

            Behavior on color {
                ColorAnimation {
                    duration: 120
                    easing.type: Easing.InOutQuad
                }
            }
        }
        contentItem: Item {
            RowLayout {
                id: content

                x: 12
                y: 10
                width: parent.width - 24
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Typography.family
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: PelkoPalette.labelPrimary
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: row.subtitle !== ""
                        text: row.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        font.family: Typography.family
                        font.pixelSize: 12
                        color: PelkoPalette.labelSecondary
                    }
                }
                SymbolIcon {
                    objectName: "selectedMark"
                    visible: row.selected
                    name: "checkmark.circle.fill"
                    pixelSize: 16
                }
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        // Inside the row: the list clips what lies beyond it.
        FocusRing {
            anchors.margins: 2
            cornerRadius: 6
        }
    }
}
