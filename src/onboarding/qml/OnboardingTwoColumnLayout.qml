import QtQuick

// The step screens' page: text and controls on the left, at least leftMinWidth wide and
// padded above and below; the illustration centred in the rest.
Item {
    id: layout

    property real columnSpacing: 64
    property real leftVerticalPadding: 140
    property real leftMinWidth: 300
    property Component leftContent
    property Component rightContent

    Loader {
        id: left

        objectName: "twoColumnLeft"
        x: 0
        y: layout.leftVerticalPadding
        width: Math.max(layout.leftMinWidth, item ? item.implicitWidth : 0)
        sourceComponent: layout.leftContent
    }
    Item {
        objectName: "twoColumnRight"
        x: left.width + layout.columnSpacing
        width: Math.max(0, layout.width - x)
        height: layout.height

        Loader {
            anchors.centerIn: parent
            sourceComponent: layout.rightContent
        }
    }
}
