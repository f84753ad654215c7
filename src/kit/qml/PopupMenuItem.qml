import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// One entry of a PopupMenu: its text, lit in the accent while highlighted by the pointer or
// the keyboard; `tint` colours a destructive entry.
T.MenuItem {
    id: item

    property color tint: PelkoPalette.labelPrimary

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
        implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
        implicitContentHeight + topPadding + bottomPadding)
    topPadding: 5
    bottomPadding: 5
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true

    contentItem: Text {
        text: item.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font: Typography.body
        color: !item.enabled ? PelkoPalette.labelTertiary : item.highlighted ? "#ffffff" : item.tint
    }
    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 26
        radius: 6
        color: item.highlighted && item.enabled ? PelkoPalette.appAccent : "transparent"
    }
}
