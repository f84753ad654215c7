import Lirwen.Kit
import QtQuick

// The look of AppSecondaryButton for a given state: a faint fill of the primary label colour,
// with a hairline border when bordered (unbordered keeps the same size).
Item {
    id: body

    property string text
    // A symbol before the text, 4 apart; none when empty.
    property string symbol
    property bool bordered: true
    property bool hovered: false
    property bool pressed: false
    // 0 to 1, eased: pressed after 0.12 s, hovered after 0.15 s; pressed wins over hovered.
    property real pressAmount: pressed ? 1 : 0
    property real hoverAmount: hovered ? 1 : 0
    // The primary foreground: black in the light appearance, white in the dark one.
    readonly property color ink: Theme.dark ? "white" : "black"

    implicitWidth: content.implicitWidth + 28
    implicitHeight: content.implicitHeight + 14
    opacity: enabled ? 1 : 0.5
    scale: 1 - 0.03 * pressAmount

    Behavior on pressAmount {
        NumberAnimation {
            duration: 120
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }
    Behavior on hoverAmount {
        NumberAnimation {
            duration: 150
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeOut
        }
    }

    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(body.ink.r, body.ink.g, body.ink.b,
                       (0.05 + 0.03 * body.hoverAmount) * (1 - body.pressAmount) + 0.12 * body.pressAmount)
        border.width: 1
        border.color: Qt.rgba(body.ink.r, body.ink.g, body.ink.b, body.bordered ? 0.12 : 0)
    }

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 4

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: body.symbol !== ""
            name: body.symbol
            pixelSize: Typography.calloutSize
            color: PelkoPalette.labelPrimary
        }
        Text {
            id: label

            objectName: "buttonLabel"

            anchors.verticalCenter: parent.verticalCenter
            text: body.text
            textFormat: Text.PlainText
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: Typography.calloutSize
            font.weight: Font.Medium
        }
    }
}
