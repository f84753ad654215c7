import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: content

    required property DictionaryEntrySheet sheet

    spacing: 16

    Text {
        text: "Edit replacement rule"
        textFormat: Text.PlainText
        color: PelkoPalette.labelPrimary
        font: Typography.headline
    }
    RowLayout {
        spacing: 10

        SheetTextField {
            objectName: "originalField"
            Layout.fillWidth: true
            placeholderText: "Original"
            text: content.sheet.fromText
            focus: true
            onTextEdited: content.sheet.fromText = text
            onAccepted: content.sheet.primary()
        }
        SymbolIcon {
            name: "arrow.right"
            pixelSize: 14
            color: PelkoPalette.labelSecondary
        }
        SheetTextField {
            objectName: "replacementField"
            Layout.fillWidth: true
            placeholderText: "Replacement"
            text: content.sheet.toText
            onTextEdited: content.sheet.toText = text
            onAccepted: content.sheet.primary()
        }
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
