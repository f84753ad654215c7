import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One knowledge entry: three fields that write every keystroke to the store, a drag handle and
// the delete button.
Item {
    id: row

    required property KnowledgePageViewModel viewModel
    required property string entryId
    required property string name
    required property string entryDescription
    required property string value

    signal dragFinished(real sceneY)

    // The caret into the name, where a new entry is filled in first.
    function focusName() {
        nameField.forceActiveFocus(Qt.TabFocusReason);
    }

    implicitHeight: layout.implicitHeight + 8

    RowLayout {
        id: layout

        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 12

        SymbolIcon {
            objectName: "dragHandle"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 6
            name: "chevron.up.chevron.down"
            pixelSize: 14
            color: PelkoPalette.labelTertiary

            DragHandler {
                id: drag

                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onActiveChanged: {
                    if (!active)
                        row.dragFinished(centroid.scenePosition.y);
                }
            }
            HoverCursor {
                cursorShape: Qt.OpenHandCursor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            SheetTextField {
                id: nameField

                objectName: "nameField"
                Layout.fillWidth: true
                placeholderText: "Name (e.g., email)"
                text: row.name
                onTextEdited: row.viewModel.setField(row.entryId, KnowledgePageViewModel.Name, text)
            }
            SheetTextField {
                objectName: "descriptionField"
                Layout.fillWidth: true
                placeholderText: "Description (optional)"
                font: Typography.caption
                text: row.entryDescription
                onTextEdited: row.viewModel.setField(row.entryId, KnowledgePageViewModel.Description, text)
            }
            // Two to six lines high; a longer value scrolls.
            TextScroller {
                objectName: "valueScroller"
                editor: valueField
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(Math.max(valueField.contentHeight, 2 * valueField.lineHeight),
                                                 6 * valueField.lineHeight) + valueField.topPadding
                    + valueField.bottomPadding

                TextArea.flickable: TextArea {
                    id: valueField

                    objectName: "valueField"
                    FieldKeys.tabMovesFocus: true
                    readonly property real lineHeight: fontMetrics.lineSpacing

                    placeholderText: "Value"
                    text: row.value
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font: Typography.body
                    color: PelkoPalette.labelPrimary
                    placeholderTextColor: PelkoPalette.labelTertiary
                    selectByMouse: true
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 6
                    bottomPadding: 6
                    onTextChanged: {
                        if (text !== row.value)
                            row.viewModel.setField(row.entryId, KnowledgePageViewModel.Value, text);
                    }

                    FontMetrics {
                        id: fontMetrics

                        font: valueField.font
                    }
                    background: Rectangle {
                        radius: 6
                        color: "#ffffff"
                        border.width: valueField.activeFocus ? 2 : 1
                        border.color: valueField.activeFocus ? PelkoPalette.color("#007AFF", 0.6) : PelkoPalette.color("#000000", 0.16)
                    }
                }
            }
        }
        DictionaryIconButton {
            objectName: "deleteEntryButton"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 5
            symbol: "trash"
            Accessible.name: "Delete"
            onClicked: row.viewModel.deleteEntry(row.entryId)
        }
    }
}
