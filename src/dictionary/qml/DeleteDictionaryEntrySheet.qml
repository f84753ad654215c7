import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    id: content

    required property DictionaryEntrySheet sheet

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        Text {
            objectName: "deleteTitle"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            text: content.sheet.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelPrimary
            font: Typography.headline
        }
        DictionaryIconButton {
            objectName: "closeButton"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 22
            implicitHeight: 22
            symbol: "xmark"
            Accessible.name: "Close"
            onClicked: content.sheet.cancel()
        }
    }
    Text {
        objectName: "deleteDetail"
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: content.sheet.detail
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: PelkoPalette.labelSecondary
        font: Typography.subheadline
    }
    Item {
        Layout.fillHeight: true
        Layout.minimumHeight: 20
    }
    SheetButtonRow {
        Layout.fillWidth: true
        primaryTitle: content.sheet.primaryTitle
        primaryTint: PelkoPalette.systemRed
        onPrimaryClicked: content.sheet.primary()
        onCancelClicked: content.sheet.cancel()
    }
}
