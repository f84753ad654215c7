import Lirwen.Kit
import QtQuick

// The look of AppPrimaryButton for a given state: a filled pill, white semibold callout text.
Item {
    id: body

    property string text
    // A symbol before the text, or none.
    property string symbol
    property color tint: PelkoPalette.appAccent
    property bool hovered: false
    property bool pressed: false
    // 0 to 1, eased: pressed after 0.12 s, hovered after 0.15 s; pressed wins over hovered.
    property real pressAmount: pressed ? 1 : 0
    property real hoverAmount: hovered ? 1 : 0

    implicitWidth: content.implicitWidth + 32
    implicitHeight: content.implicitHeight + 16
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
        color: body.tint
        opacity: (1 - 0.08 * body.hoverAmount) * (1 - body.pressAmount) + 0.8 * body.pressAmount
    }

    Row {
        id: content

        anchors.centerIn: parent
        spacing: 6

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: body.symbol !== ""
            name: body.symbol
            pixelSize: Typography.calloutSize
            color: "white"
        }
        Text {
            id: label

            objectName: "buttonLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: body.text
            textFormat: Text.PlainText
            color: "white"
            font.family: Typography.family
            font.pixelSize: Typography.calloutSize
            font.weight: Font.DemiBold
        }
    }
}
