import QtQuick
import QtQuick.Layouts

// The step screens' page: text and controls on the left, at least leftMinWidth wide and padded
// above and below; the right column fills the rest and centres its content vertically.
Item {
    id: layout

    property real columnSpacing: 64
    property real leftVerticalPadding: 140
    property real leftMinWidth: 300
    // The right column never gets narrower than this, however long the left's texts.
    property real rightMinWidth: 0
    readonly property real rightWidthNeeded: Math.max(rightLoader.implicitWidth, rightMinWidth)
    property Component leftContent
    property Component rightContent

    implicitWidth: leftLoader.implicitWidth + columnSpacing + rightWidthNeeded
    implicitHeight: Math.max(leftLoader.implicitHeight + 2 * leftVerticalPadding, rightLoader.implicitHeight)

    RowLayout {
        anchors.fill: parent
        spacing: layout.columnSpacing

        Loader {
            id: leftLoader

            Layout.alignment: Qt.AlignTop
            Layout.topMargin: layout.leftVerticalPadding
            Layout.bottomMargin: layout.leftVerticalPadding
            // Narrower than its content when the window is, down to leftMinWidth.
            Layout.minimumWidth: layout.leftMinWidth
            Layout.preferredWidth: Math.max(layout.leftMinWidth,
                Math.min(implicitWidth, layout.width - layout.columnSpacing - layout.rightWidthNeeded))
            Layout.maximumWidth: Layout.preferredWidth
            sourceComponent: layout.leftContent
        }
        Loader {
            id: rightLoader

            Layout.fillWidth: true
            Layout.minimumWidth: layout.rightWidthNeeded
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredHeight: implicitHeight
            sourceComponent: layout.rightContent
        }
    }
}
