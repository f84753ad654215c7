import Lirwen.Kit
import QtQuick
import Lirwen.Shortcuts

// One shortcut inline in a sentence and in the large size of the onboarding test.
Rectangle {
    id: stage

    required property ShortcutViewModel viewModel

    color: PelkoPalette.windowBackground

    Column {
        x: 16
        y: 16
        spacing: 20

        InlineFlowLayout {
            horizontalSpacing: 4

            Text {
                text: "Hold"
                textFormat: Text.PlainText
                font: Typography.body
                color: PelkoPalette.labelSecondary
            }
            ShortcutView {
                objectName: "inlineView"
                viewModel: stage.viewModel
            }
            Text {
                text: "to dictate."
                textFormat: Text.PlainText
                font: Typography.body
                color: PelkoPalette.labelSecondary
            }
        }
        ShortcutView {
            objectName: "regularView"
            viewModel: stage.viewModel
            size: KeyCapView.Regular
        }
    }
}
