pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick
import Lirwen.Shortcuts

// A shortcut as a wrapping row of key caps: modifiers in display order, then the key.
InlineFlowLayout {
    id: view

    required property ShortcutViewModel viewModel
    property int size: KeyCapView.Inline

    horizontalSpacing: size === KeyCapView.Regular ? 8 : 6
    verticalSpacing: size === KeyCapView.Regular ? 8 : 4
    // The first cap's, so a sentence around the view lines up with its labels.
    baselineOffset: {
        for (let i = 0; i < children.length; ++i) {
            if (children[i].baselineOffset > 0)
                return children[i].y + children[i].baselineOffset;
        }
        return 0;
    }
    Component.onCompleted: viewModel.reloadDisplayedShortcut()

    Repeater {
        model: view.viewModel.caps

        KeyCapView {
            required property var modelData

            objectName: "cap_" + modelData.id
            isModifier: modelData.isModifier
            symbol: modelData.symbol
            label: modelData.label
            isShort: modelData.isShort
            isActive: modelData.active
            size: view.size
        }
    }
}
