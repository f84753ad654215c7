pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick
import Lirwen.Shortcuts

// Every modifier cap and the keys A, Return, Esc and F5: in both sizes, at rest and lit, and
// one cap with a 2× badge.
Rectangle {
    id: gallery

    required property var caps

    color: PelkoPalette.windowBackground

    Column {
        x: 16
        y: 16
        spacing: 14

        Repeater {
            model: [
                { size: KeyCapView.Regular, active: false },
                { size: KeyCapView.Regular, active: true },
                { size: KeyCapView.Inline, active: false },
                { size: KeyCapView.Inline, active: true }
            ]

            Flow {
                id: line

                required property var modelData

                width: gallery.width - 32
                spacing: 8

                Repeater {
                    model: gallery.caps

                    KeyCapView {
                        required property var modelData

                        objectName: "cap_" + line.modelData.size + "_" + (line.modelData.active ? "on_" : "off_") + modelData.id
                        isModifier: modelData.isModifier
                        symbol: modelData.symbol
                        label: modelData.label
                        isShort: modelData.isShort
                        size: line.modelData.size
                        isActive: line.modelData.active
                    }
                }
            }
        }
        Row {
            spacing: 24
            topPadding: 8

            KeyCapView {
                objectName: "badgeRegular"
                label: gallery.caps[10].label
                isShort: true
                size: KeyCapView.Regular
                multiplier: 2
            }
            KeyCapView {
                objectName: "badgeInline"
                label: gallery.caps[10].label
                isShort: true
                size: KeyCapView.Inline
                multiplier: 2
            }
            KeyCapView {
                objectName: "noBadge"
                label: gallery.caps[10].label
                isShort: true
                size: KeyCapView.Inline
                multiplier: 1
            }
        }
    }
}
