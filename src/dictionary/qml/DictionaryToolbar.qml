import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The search field and the sort menu above the list.
RowLayout {
    id: toolbar

    required property DictionaryPageViewModel viewModel
    required property Component pillChrome

    spacing: 8

    Rectangle {
        objectName: "searchField"
        Layout.fillWidth: true
        Layout.preferredHeight: 36
        radius: 10
        color: "#ffffff"
        border.width: 1
        border.color: PelkoPalette.appBorder

        FocusRing {
            control: search
            cornerRadius: 10
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 10

            SymbolIcon {
                name: "magnifyingglass"
                pixelSize: 15
                color: PelkoPalette.labelSecondary
            }
            TextInput {
                id: search

                // The kit's ring around the box while the field has the keyboard, as on History.
                readonly property bool visualFocus: activeFocus

                objectName: "searchInput"
                Layout.fillWidth: true
                text: toolbar.viewModel.searchText
                font: Typography.body
                color: PelkoPalette.labelPrimary
                clip: true
                selectByMouse: true
                activeFocusOnTab: true
                onTextEdited: toolbar.viewModel.searchText = text

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: search.text.length === 0
                    text: "Search dictionary"
                    textFormat: Text.PlainText
                    color: PelkoPalette.labelTertiary
                    font: search.font
                }
            }
            DictionaryIconButton {
                objectName: "clearSearchButton"
                visible: toolbar.viewModel.showsClearSearch
                symbol: "xmark.circle.fill"
                Accessible.name: "Clear search"
                onClicked: toolbar.viewModel.clearSearch()
            }
        }
    }

    // Reached by Tab; Space, Return or Down open the menu, a choice closes it and the keyboard
    // comes back here.
    Item {
        id: sortButton

        readonly property bool visualFocus: activeFocus

        function openMenu() {
            sortMenu.popup(sortButton, 0, sortButton.height + 4);
        }

        objectName: "sortMenuButton"
        Layout.preferredHeight: 36
        implicitWidth: sortLabel.implicitWidth + 28
        activeFocusOnTab: true
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: "Sort dictionary"
        Accessible.onPressAction: openMenu()
        HoverTooltip.text: "Sort dictionary"
        Keys.onSpacePressed: openMenu()
        Keys.onReturnPressed: openMenu()
        Keys.onEnterPressed: openMenu()
        Keys.onDownPressed: openMenu()

        Loader {
            anchors.fill: parent
            sourceComponent: toolbar.pillChrome
        }
        Row {
            id: sortLabel

            anchors.centerIn: parent
            spacing: 5

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.up.arrow.down"
                pixelSize: 14
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: toolbar.viewModel.sortOrderTitle
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font: Typography.callout
            }
        }
        TapHandler {
            onTapped: sortButton.openMenu()
        }
        HoverCursor {}
        FocusRing {
            cornerRadius: 10
        }

        PopupMenu {
            id: sortMenu

            objectName: "sortMenu"
            // The keyboard goes back to the button, not to the window.
            onClosed: {
                const now = sortButton.Window.activeFocusItem;
                if (!now || !now.activeFocusOnTab)
                    sortButton.forceActiveFocus(Qt.OtherFocusReason);
            }

            Repeater {
                model: toolbar.viewModel.sortMenuItems

                PopupMenuItem {
                    required property string modelData
                    required property int index

                    text: modelData
                    onTriggered: {
                        const chosen = index;
                        sortMenu.close();
                        toolbar.viewModel.selectSortOrder(chosen);
                    }
                }
            }
        }
    }
}
