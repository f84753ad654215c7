import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: content

    required property DictionaryEntrySheet sheet

    spacing: 16

    Text {
        text: "Edit vocabulary term"
        textFormat: Text.PlainText
        color: PelkoPalette.labelPrimary
        font: Typography.headline
    }
    SheetTextField {
        objectName: "wordField"
        Layout.fillWidth: true
        placeholderText: "Word"
        text: content.sheet.edited
        focus: true
        onTextEdited: content.sheet.edited = text
        onAccepted: content.sheet.primary()
    }
    Item {
        Layout.fillHeight: true
    }
    SheetButtonRow {
        Layout.fillWidth: true
        primaryTitle: content.sheet.primaryTitle
        primaryEnabled: content.sheet.primaryEnabled
        onPrimaryClicked: content.sheet.primary()
        onCancelClicked: content.sheet.cancel()
    }
}
