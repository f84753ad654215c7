import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// A selectable row of the sidebar and the settings section list: symbol, title and an
// optional accessory at the trailing end; the whole rounded rectangle takes the click, which
// the parent answers in onClicked.
T.Button {
    id: row

    property string iconSystemName
    property string title
    property bool isSelected: false
    property Component accessory: null
    readonly property bool isHovered: hover.hovered
    property real hoverAmount: isHovered ? 1 : 0

    // The label: symbol (18 wide), title, a spacer of at least 4, the accessory; spacing 10.
    readonly property real accessoryWidth: accessoryLoader.item ? (accessoryLoader.item as Item).width + 10 : 0
    readonly property real labelWidth: Math.min(260, width - 20)

    implicitWidth: Math.min(260, 18 + 10 + title.implicitWidth + 10 + 4 + accessoryWidth) + 20
    implicitHeight: Math.max(title.implicitHeight, 18) + 16
    hoverEnabled: true
    padding: 0

    Behavior on hoverAmount {
        NumberAnimation {
            duration: 150
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Motion.easeInOut
        }
    }

    background: Rectangle {
        objectName: "rowBackground"
        radius: 8
        color: row.isSelected ? PelkoPalette.appSelectedFill : Qt.rgba(0, 0, 0, PelkoPalette.appHoverFill.a * row.hoverAmount)
    }

    contentItem: Item {
        Item {
            x: 10
            width: 18
            height: parent.height

            SymbolIcon {
                objectName: "rowIcon"
                anchors.centerIn: parent
                name: row.iconSystemName
                pixelSize: 16
                color: row.isSelected ? PelkoPalette.labelPrimary : PelkoPalette.labelSecondary
            }
        }
        Text {
            id: title

            objectName: "rowTitle"
            x: 38
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, row.labelWidth - 28 - 10 - 4 - row.accessoryWidth))
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: PelkoPalette.labelPrimary
            font: Typography.body
        }
        Loader {
            id: accessoryLoader

            anchors.right: parent.right
            anchors.rightMargin: row.width - 10 - row.labelWidth
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: row.accessory
        }
    }

    HoverHandler {
        id: hover

        cursorShape: Qt.PointingHandCursor
    }
}
