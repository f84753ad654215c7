pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// Shown while the dictionary is empty: what it is for, the add button and three example words.
Rectangle {
    id: card

    property bool showAutoAddMention: false
    readonly property var exampleWords: ["Pelko", "Claude Code", "Anthropic"]

    // With the example word, or an empty string from the plain add button.
    signal addWord(string word)

    implicitHeight: column.implicitHeight + 48
    radius: 10
    color: "#f5f5f5"

    ColumnLayout {
        id: column

        anchors.fill: parent
        anchors.margins: 24
        spacing: 18

        Text {
            objectName: "heroTitle"
            text: "Pelko learns the way you speak."
            textFormat: Text.PlainText
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: Typography.title2Size
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "heroText"
            Layout.fillWidth: true
            text: "Add personal terms, client names, or company jargon. "
                + (card.showAutoAddMention
                   ? "Add them manually, import from Wispr Flow or similar apps, or enable Auto-add to learn from your corrections automatically."
                   : "Add them manually or import from Wispr Flow or similar apps.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            lineHeightMode: Text.FixedHeight
            lineHeight: 15 * 1.2 + 4
            color: PelkoPalette.labelSecondary
            font.family: Typography.family
            font.pixelSize: 15
        }
        Flow {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 8

            DictionaryHeroButton {
                objectName: "heroAddButton"
                text: "Add new word"
                primary: true
                accessibilityLabel: "Add new word"
                onClicked: card.addWord("")
            }
            Repeater {
                model: card.exampleWords

                DictionaryHeroButton {
                    required property string modelData

                    objectName: "heroExample" + modelData.replace(" ", "")
                    text: modelData
                    accessibilityLabel: "Add example word " + modelData
                    HoverTooltip.text: "Add \"" + modelData + "\" to your dictionary"
                    onClicked: card.addWord(modelData)
                }
            }
        }
    }
}
