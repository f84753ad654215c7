pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirwen.Settings

// The language popover: a search field over the languages it finds, each ticked when chosen.
// Up and Down move through the list, Space ticks; Return in the field ticks a single match.
ColumnLayout {
    id: picker

    required property LanguagePickerModel model

    // A row was ticked or unticked.
    signal chosen()

    function toggle(code) {
        picker.model.toggleLanguage(code);
        picker.chosen();
    }

    spacing: 0

    T.TextField {
        id: search

        objectName: "languageSearch"
        Layout.fillWidth: true
        Layout.margins: 10
        implicitHeight: 24
        leftPadding: 6
        rightPadding: 6
        text: picker.model.searchText
        placeholderText: "Search languages"
        placeholderTextColor: PelkoPalette.labelTertiary
        color: PelkoPalette.labelPrimary
        font: Typography.body
        verticalAlignment: TextInput.AlignVCenter
        focus: true
        Accessible.name: "Search languages"
        onTextEdited: picker.model.searchText = text
        Keys.onDownPressed: languageList.forceActiveFocus()
        Keys.onReturnPressed: if (picker.model.rows.length === 1) picker.toggle(picker.model.rows[0].code)
        Keys.onEnterPressed: if (picker.model.rows.length === 1) picker.toggle(picker.model.rows[0].code)

        background: Rectangle {
            radius: 5
            color: PelkoPalette.textBackground
            border.width: search.activeFocus ? 2 : 1
            border.color: search.activeFocus ? PelkoPalette.appAccent : PelkoPalette.color("#000000", 0.15)
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: PelkoPalette.separator
    }
    ListView {
        id: languageList

        objectName: "languageList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(280, contentHeight + 8)
        topMargin: 4
        bottomMargin: 4
        clip: true
        keyNavigationEnabled: true
        activeFocusOnTab: true
        boundsBehavior: Flickable.StopAtBounds
        model: picker.model.rows
        ScrollBar.vertical: ScrollBar {}
        Keys.onSpacePressed: if (currentIndex >= 0) picker.toggle(model[currentIndex].code)

        delegate: T.ItemDelegate {
            id: row

            required property var modelData
            required property int index

            width: ListView.view.width
            implicitHeight: label.implicitHeight + 16
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            Accessible.name: modelData.title
            Accessible.checked: modelData.enabled
            onClicked: picker.toggle(modelData.code)

            background: Rectangle {
                color: row.ListView.isCurrentItem && languageList.activeFocus ? PelkoPalette.color("#000000", 0.1)
                    : row.hovered ? PelkoPalette.color("#000000", 0.06) : "transparent"
            }
            contentItem: Item {
                RowLayout {
                    id: label

                    x: 12
                    y: 8
                    width: parent.width - 24
                    spacing: 8

                    Item {
                        implicitWidth: 16
                        implicitHeight: 16

                        SymbolIcon {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.modelData.enabled
                            name: "checkmark"
                            pixelSize: 14
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Typography.body
                        color: PelkoPalette.labelPrimary
                    }
                }
            }

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            // Inside the row: the list clips what lies beyond it.
            FocusRing {
                anchors.margins: 2
                cornerRadius: 1
            }
        }
    }
}
