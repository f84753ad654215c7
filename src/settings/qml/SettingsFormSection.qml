import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// One section of a settings form: an optional header over a rounded card of rows.
ColumnLayout {
    id: section

    property string title
    default property alias rows: rowColumn.data

    spacing: 6

    Text {
        Layout.leftMargin: 10
        visible: section.title !== ""
        text: section.title
        textFormat: Text.PlainText
        font: Typography.headline
        color: PelkoPalette.labelSecondary
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rowColumn.implicitHeight + 24
        radius: 10
        color: PelkoPalette.controlBackground
        border.width: 1
        border.color: PelkoPalette.color("#000000", 0.08)

        ColumnLayout {
            id: rowColumn

            x: 14
            y: 12
            width: parent.width - 28
            spacing: 10
        }
    }
}
