import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A new term, or with the switch on a new replacement rule.
ColumnLayout {
    id: content

    required property DictionaryEntrySheet sheet

    spacing: 16

    ColumnLayout {
        spacing: 6

        Text {
            text: "Add to dictionary"
            textFormat: Text.PlainText
            color: PelkoPalette.labelPrimary
            font: Typography.headline
        }
        Text {
            Layout.fillWidth: true
            text: "Add people's names, company names, acronyms, or words from other languages."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelSecondary
            font: Typography.subheadline
        }
    }

    RowLayout {
        spacing: 0

        Row {
            spacing: 4

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Add a replacement"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font: Typography.body
            }
            DictionaryIconButton {
                id: helpButton

                objectName: "helpButton"
                anchors.verticalCenter: parent.verticalCenter
                symbol: "questionmark.circle"
                Accessible.name: "About text replacements"
                onClicked: content.sheet.showingReplacementHelp = !content.sheet.showingReplacementHelp
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 16
        }
        TintedSwitch {
            objectName: "replacementSwitch"
            small: true
            checked: content.sheet.addReplacement
            Accessible.name: "Add a replacement"
            // The caret into the field the switch shows.
            onToggled: {
                content.sheet.addReplacement = checked;
                (checked ? originalField : wordField).forceActiveFocus(Qt.TabFocusReason);
            }
        }
    }

    SheetTextField {
        id: wordField

        objectName: "wordField"
        visible: !content.sheet.addReplacement
        Layout.fillWidth: true
        placeholderText: "Add a new word"
        text: content.sheet.singleWord
        focus: true
        onTextEdited: content.sheet.singleWord = text
        onAccepted: content.sheet.primary()
    }
    RowLayout {
        visible: content.sheet.addReplacement
        spacing: 10

        SheetTextField {
            id: originalField

            objectName: "originalField"
            Layout.fillWidth: true
            placeholderText: "Original"
            text: content.sheet.fromText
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

    Popup {
        id: help

        objectName: "replacementHelp"
        parent: helpButton
        x: helpButton.width + 8
        y: (helpButton.height - height) / 2
        width: 280 + leftPadding + rightPadding
        padding: 12
        visible: content.sheet.showingReplacementHelp
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: content.sheet.showingReplacementHelp = false

        background: Rectangle {
            radius: 8
            color: "#ffffff"
            border.width: 1
            border.color: PelkoPalette.appBorder
        }
        contentItem: Column {
            spacing: 8

            Text {
                text: "What does this do?"
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font: Typography.headline
            }
            Text {
                width: 280
                text: "Use replacements to replace text with another word or phrase. For example, replace \"Salesforce\" with \"SFDC\"."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: PelkoPalette.labelSecondary
                font: Typography.subheadline
            }
        }
    }
}
