import Lirwen.Kit
import QtQuick

// The title and optional subtitle of every settings row; a long subtitle wraps.
Column {
    id: label

    property string title
    property string subtitle

    spacing: 2

    Text {
        objectName: "rowTitle"
        width: label.width
        text: label.title
        Accessible.name: text
        textFormat: Text.PlainText
        font: Typography.body
        color: PelkoPalette.labelPrimary
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "rowSubtitle"
        width: label.width
        visible: text !== ""
        text: label.subtitle
        Accessible.name: text
        textFormat: Text.PlainText
        font: Typography.caption
        color: PelkoPalette.labelSecondary
        wrapMode: Text.WordWrap
    }
}
