import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// A settings row of a label and an accent switch; `toggled` carries the user's change.
RowLayout {
    id: row

    property string title
    property string subtitle
    property bool checked
    signal toggled(bool on)

    spacing: 12

    SettingsRowLabel {
        Layout.fillWidth: true
        title: row.title
        subtitle: row.subtitle
    }
    TintedSwitch {
        objectName: row.objectName + "Switch"
        Layout.alignment: Qt.AlignVCenter
        checked: row.checked
        Accessible.name: row.title
        focusPolicy: Qt.StrongFocus
        onToggled: row.toggled(checked)
    }
}
