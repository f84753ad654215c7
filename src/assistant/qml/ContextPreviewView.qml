import Lirwen.Kit
import QtQuick

// The selection a spoken request was made with, above its bubble: two lines until the pointer
// rests on it, then all of it.
Rectangle {
    id: preview

    required property string text
    readonly property bool hovered: hover.hovered
    // 0 showing two lines, 1 the whole text: the hover opens and closes it (ease-in-out, 0.2 s).
    property real openness: hovered ? 1 : 0

    implicitWidth: Math.min(measure.implicitWidth + 16 + 20, 330)
    implicitHeight: row.implicitHeight + 12
    radius: 8
    color: Qt.rgba(1, 1, 1, 0.08)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.10)

    Behavior on openness {
        NumberAnimation {
            duration: 200
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeInOut
        }
    }

    HoverHandler {
        id: hover
    }

    // The text's one-line width, which the preview takes up to its maximum.
    Text {
        id: measure

        visible: false
        text: preview.text
        textFormat: Text.PlainText
        font.family: Typography.family
        font.pixelSize: 11
    }

    Row {
        id: row

        x: 10
        y: 6
        width: preview.width - 20
        spacing: 6

        SymbolIcon {
            y: 2
            name: "quote.opening"
            pixelSize: 10
            color: PelkoPalette.labelSecondary
        }
        TextEdit {
            objectName: "contextPreviewText"
            width: row.width - 16
            height: Math.min(implicitHeight, 2 * 15) + preview.openness * Math.max(0, implicitHeight - 2 * 15)
            clip: true
            readOnly: true
            selectByMouse: true
            text: preview.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignRight
            color: PelkoPalette.labelSecondary
            font.family: Typography.family
            font.pixelSize: 11
        }
    }
}
