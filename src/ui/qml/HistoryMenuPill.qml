import Lirwen.Kit
import QtQuick
import QtQuick.Controls

// A pull-down menu on the dashboard's pill: a symbol and a label, the entries below it.
Item {
    id: pill

    required property Component chrome
    property string symbol
    property string label
    property string tooltip
    // Each entry: {"key", "title", "divider"}.
    property var entries: []
    property alias menu: menu
    signal chosen(string key)

    // Reached by Tab; Space, Return or Down open the menu.
    readonly property bool visualFocus: activeFocus

    function openMenu() {
        menu.popup(pill, 0, pill.height + 4);
    }

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 36
    activeFocusOnTab: true
    Accessible.role: Accessible.ButtonMenu
    Accessible.onPressAction: openMenu()
    HoverTooltip.text: tooltip
    Keys.onSpacePressed: openMenu()
    Keys.onReturnPressed: openMenu()
    Keys.onEnterPressed: openMenu()
    Keys.onDownPressed: openMenu()

    Loader {
        anchors.fill: parent
        sourceComponent: pill.chrome
    }
    Row {
        id: row

        anchors.centerIn: parent
        spacing: 5

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.symbol
            pixelSize: 14
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            textFormat: Text.PlainText
            color: PelkoPalette.labelPrimary
            font: Typography.callout
            maximumLineCount: 1
        }
    }
    TapHandler {
        onTapped: pill.openMenu()
    }
    HoverCursor {}
    FocusRing {
        cornerRadius: pill.height / 2
    }

    PopupMenu {
        id: menu

        width: 300
        // The keyboard goes back to the pill, not to the window.
        onClosed: {
            const now = pill.Window.activeFocusItem;
            if (!now || !now.activeFocusOnTab)
                pill.forceActiveFocus(Qt.OtherFocusReason);
        }

        Repeater {
            model: pill.entries

            PopupMenuItem {
                required property var modelData

                enabled: modelData.divider !== true
                height: modelData.divider === true ? 9 : implicitHeight
                text: modelData.divider === true ? "" : modelData.title
                // Closed first: the choice may rebuild the entries, this one too.
                onTriggered: {
                    const key = modelData.key;
                    menu.close();
                    pill.chosen(key);
                }

                Rectangle {
                    visible: parent.modelData.divider === true
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    width: parent.width - 16
                    height: 1
                    color: PelkoPalette.separator
                }
            }
        }
    }
}
