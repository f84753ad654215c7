import Lirwen.Kit
import QtQuick

// One top application or website: icon, name (and browser), word count.
Item {
    id: row

    // {"name", "browserName", "wordsText", "appBundleId", "host", "isWebsite"}
    required property var source
    property QtObject iconCache: null
    property real horizontalPadding: 16
    property real verticalPadding: 12
    property real spacing: 12
    property real iconColumnWidth: 16
    // Drawn on the light card surfaces in either appearance.
    readonly property color primaryText: PelkoPalette.color("#000000", 0.85)
    readonly property color secondaryText: PelkoPalette.color("#000000", 0.5)

    implicitHeight: Math.max(16, names.implicitHeight) + 2 * verticalPadding

    SourceIconView {
        id: icon

        x: row.horizontalPadding + (row.iconColumnWidth - 16) / 2
        anchors.verticalCenter: parent.verticalCenter
        size: 16
        hasSource: true
        appBundleId: row.source.appBundleId
        host: row.source.host
        iconCache: row.iconCache
    }
    Column {
        id: names

        anchors.left: icon.right
        anchors.leftMargin: row.spacing + (row.iconColumnWidth - 16) / 2
        anchors.right: words.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            width: parent.width
            text: row.source.name
            textFormat: Text.PlainText
            font.family: Typography.family
            font.pixelSize: Typography.subheadlineSize
            font.weight: Font.Medium
            color: row.primaryText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            visible: row.source.browserName.length > 0
            text: row.source.browserName
            textFormat: Text.PlainText
            font: Typography.caption
            color: row.secondaryText
            maximumLineCount: 1
        }
    }
    Text {
        id: words

        anchors.right: parent.right
        anchors.rightMargin: row.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        text: row.source.wordsText
        textFormat: Text.PlainText
        font: Typography.subheadline
        color: row.secondaryText
    }
}
