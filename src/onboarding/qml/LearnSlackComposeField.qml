import Lirwen.Kit
import Lirwen.Kit as Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes

// The chat card's compose box: one to five lines, scrolling beyond, with a send mark that
// does nothing.
Rectangle {
    id: field

    property alias text: area.text
    property string placeholder
    readonly property alias textArea: area
    readonly property real lineHeight: fontInfo.height

    implicitHeight: row.implicitHeight + 16
    radius: 6
    color: PelkoPalette.textBackground
    border.width: 1
    border.color: Qt.rgba(PelkoPalette.separator.r, PelkoPalette.separator.g, PelkoPalette.separator.b, 0.55)

    Kit.FocusRing {
        control: area
        cornerRadius: field.radius
    }
    FontMetrics {
        id: fontInfo

        font: area.font
    }
    // The whole box takes a click: the scroll view under it keeps a press on the text for
    // itself, so the caret is put in here and the press goes on to place it.
    MouseArea {
        z: 1
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: mouse => {
            area.forceActiveFocus(Qt.MouseFocusReason);
            mouse.accepted = false;
        }
    }
    RowLayout {
        id: row

        x: 12
        y: 8
        width: parent.width - 24
        spacing: 8

        ScrollView {
            id: scroller

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            Layout.preferredHeight: Math.min(area.implicitHeight, field.lineHeight * 5 + area.topPadding + area.bottomPadding)
            contentWidth: availableWidth

            TextArea {
                id: area

                objectName: "composeField"
                FieldKeys.tabMovesFocus: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                placeholderText: field.placeholder
                placeholderTextColor: PelkoPalette.labelTertiary
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: 13
                padding: 0
                background: null
                Accessible.name: "Message"
                // Tab and Shift+Tab move on, as everywhere else, instead of typing a tab.
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            }
        }
        Shape {
            Layout.alignment: Qt.AlignBottom
            Layout.bottomMargin: 2
            implicitWidth: 14
            implicitHeight: 14
            Accessible.ignored: true

            ShapePath {
                strokeWidth: 0
                fillColor: Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.45)
                startX: 0
                startY: 1
                PathLine { x: 14; y: 7 }
                PathLine { x: 0; y: 13 }
                PathLine { x: 2.5; y: 7 }
                PathLine { x: 0; y: 1 }
            }
        }
    }
}
