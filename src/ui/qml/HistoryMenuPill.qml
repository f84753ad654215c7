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

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 36
    Accessible.role: Accessible.ButtonMenu
    HoverTooltip.text: tooltip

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
            color: Palette.labelPrimary
            font: Typography.callout
            maximumLineCount: 1
        }
    }
    TapHandler {
        onTapped: menu.popup(pill, 0, pill.height + 4)
    }
    HoverCursor {}

    Menu {
        id: menu

        width: 300

        Repeater {
            model: pill.entries

            MenuItem {
                required property var modelData

                enabled: modelData.divider !== true
                height: modelData.divider === true ? 9 : implicitHeight
                text: modelData.divider === true ? "" : modelData.title
                onTriggered: pill.chosen(modelData.key)

                Rectangle {
                    visible: parent.modelData.divider === true
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    width: parent.width - 16
                    height: 1
                    color: Palette.separator
                }
            }
        }
    }
}
