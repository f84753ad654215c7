import Lirwen.Kit
import QtQuick

// One key cap: a modifier's name (after its symbol, where it has one) or a key's label, in one
// of two sizes, lit while pressed, with a repeat badge from 2 on.
Item {
    id: cap

    enum Size {
        Regular,
        Inline
    }

    property bool isModifier: false
    property string symbol
    property string label
    // A key label of fewer than two characters: the cap is square.
    property bool isShort: false
    property int size: KeyCapView.Inline
    property bool isActive: false
    property int multiplier: 0

    readonly property bool regular: size === KeyCapView.Regular
    readonly property real capHeight: regular ? 48 : 22
    readonly property color activeColor: Qt.rgba(0.2, 0.5, 1.0, 1.0)
    readonly property real horizontalPadding: isModifier ? (regular ? 12 : 6) : (isShort ? 0 : (regular ? 12 : 8))
    readonly property real contentWidth: isModifier ? modifierContent.implicitWidth : keyLabel.implicitWidth
    readonly property real contentHeight: isModifier ? modifierContent.implicitHeight : keyLabel.implicitHeight
    property real activeAmount: isActive ? 1 : 0

    implicitWidth: body.width
    implicitHeight: body.height
    // A cap is text to assistive technologies, not a control; a lit (held) cap says so in
    // its description.
    Accessible.role: Accessible.StaticText
    Accessible.name: label !== "" ? label : symbol
    Accessible.description: isActive ? "Pressed" : ""
    baselineOffset: body.y + (isModifier ? modifierContent.y + nameText.y + nameText.baselineOffset
                                         : keyLabel.y + keyLabel.baselineOffset)

    Behavior on activeAmount {
        NumberAnimation {
            duration: 150
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeInOut
        }
    }

    Shadow {
        anchors.fill: body
        anchors.margins: -margin
        visible: cap.regular
        color: Qt.rgba(0, 0, 0, 0.12)
        radius: 3
        cornerRadius: body.radius
        offsetY: 2
    }

    Rectangle {
        id: body

        objectName: "keyCap"
        width: cap.isModifier ? Math.max(cap.capHeight, cap.contentWidth + 2 * cap.horizontalPadding)
                              : cap.isShort ? cap.capHeight
                                            : Math.max(cap.regular ? 100 : 0, cap.contentWidth + 2 * cap.horizontalPadding)
        height: Math.max(cap.capHeight, cap.contentHeight)
        radius: cap.regular ? 10 : 6
        color: Qt.tint(PelkoPalette.windowBackground, Qt.rgba(cap.activeColor.r, cap.activeColor.g, cap.activeColor.b,
                                                         cap.activeAmount))
        border.width: 1
        border.color: cap.isActive ? cap.activeColor
                                   : Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g,
                                             PelkoPalette.labelSecondary.b, cap.regular ? 0.25 : 0.2)

        Row {
            id: modifierContent

            anchors.centerIn: parent
            visible: cap.isModifier
            spacing: cap.regular ? 8 : 6

            Text {
                objectName: "capSymbol"
                anchors.verticalCenter: parent.verticalCenter
                // Shift and Caps Lock only; the other modifiers show their name alone.
                visible: cap.symbol !== ""
                text: cap.symbol
                textFormat: Text.PlainText
                maximumLineCount: 1
                font.family: Typography.family
                font.pixelSize: cap.regular ? 20 : 13
                font.weight: Font.DemiBold
                color: cap.isActive ? "white" : PelkoPalette.labelPrimary
            }
            Text {
                id: nameText

                objectName: "capName"
                anchors.verticalCenter: parent.verticalCenter
                visible: cap.label !== ""
                text: cap.label
                textFormat: Text.PlainText
                maximumLineCount: 1
                font.family: Typography.family
                font.pixelSize: cap.regular ? 14 : 12
                font.weight: Font.DemiBold
                color: cap.isActive ? "white" : PelkoPalette.labelPrimary
            }
        }
        Text {
            id: keyLabel

            objectName: "capLabel"
            anchors.centerIn: parent
            visible: !cap.isModifier
            text: cap.label
            textFormat: Text.PlainText
            maximumLineCount: 1
            font.family: Typography.family
            font.pixelSize: cap.regular ? 16 : 12
            font.weight: Font.DemiBold
            color: cap.isActive ? "white" : PelkoPalette.labelPrimary
        }
    }
    Rectangle {
        objectName: "capBadge"
        visible: cap.multiplier >= 2
        width: cap.regular ? 22 : 16
        height: width
        radius: width / 2
        x: body.width - width + (cap.regular ? 6 : 4)
        y: -(cap.regular ? 6 : 4)
        color: cap.activeColor

        Text {
            anchors.centerIn: parent
            text: cap.multiplier + "\u00D7"
            textFormat: Text.PlainText
            font.family: Typography.family
            font.pixelSize: cap.regular ? 11 : 9
            font.weight: Font.Bold
            color: "white"
        }
    }
}
