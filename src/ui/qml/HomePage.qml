pragma ComponentBehavior: Bound
import Lirwen.Kit
import Lirwen.Shortcuts
import Lirwen.Ui
import QtQuick
import QtQuick.Controls

// The home page: how to dictate and the recent dictations on the left, the totals and the top
// sources on the right.
Flickable {
    id: page

    required property HomePageModel model
    required property Component pillButton
    property real homeSidebarColumnMinWidth: 100
    readonly property real borderOpacity: Theme.dark ? 0.12 : 0.08
    readonly property color cardBorder: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g,
                                                PelkoPalette.labelPrimary.b, borderOpacity)
    // The cards are light surfaces in either appearance; their text keeps the light labels.
    readonly property color cardPrimary: PelkoPalette.color("#000000", 0.85)
    readonly property color cardSecondary: PelkoPalette.color("#000000", 0.5)

    contentHeight: columns.height + 48
    clip: true
    boundsBehavior: contentHeight > height ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Item {
        id: columns

        x: 24
        y: 24
        width: page.width - 48
        height: Math.max(left.height, right.height)

        Column {
            id: left

            width: columns.width - right.width - 24
            spacing: 20

            Rectangle {
                objectName: "shortcutHint"
                width: parent.width
                height: hint.height + 24
                radius: 14
                color: PelkoPalette.appCardBackground

                InlineFlowLayout {
                    id: hint

                    x: 16
                    y: 12
                    width: parent.width - 32
                    // One space of the hint's font between its words ("to go", not "togo").
                    horizontalSpacing: hintMetrics.advanceWidth(" ")
                    verticalSpacing: 1

                    FontMetrics {
                        id: hintMetrics

                        font: Typography.subheadline
                    }

                    Text {
                        text: "Hold down"
                        textFormat: Text.PlainText
                        font: Typography.subheadline
                        color: page.cardSecondary
                    }
                    Item {
                        implicitWidth: keys.implicitWidth + 4
                        implicitHeight: keys.implicitHeight
                        // The caps' labels sit on the line's text baseline.
                        baselineOffset: keys.baselineOffset

                        ShortcutView {
                            id: keys

                            objectName: "shortcutView"
                            x: 2
                            viewModel: page.model.shortcut
                        }
                    }
                    Repeater {
                        model: page.model.hintWords

                        Text {
                            required property string modelData

                            text: modelData
                            textFormat: Text.PlainText
                            font: Typography.subheadline
                            color: page.cardSecondary
                        }
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 12

                Text {
                    text: "Recent dictations"
                    Accessible.role: Accessible.Heading
                    textFormat: Text.PlainText
                    font.family: Typography.family
                    font.pixelSize: Typography.title3Size
                    font.weight: Font.DemiBold
                    color: PelkoPalette.labelPrimary
                }
                Column {
                    objectName: "noDictations"
                    visible: page.model.recent.isEmpty
                    width: parent.width
                    spacing: 6
                    topPadding: 12
                    bottomPadding: 12

                    SymbolIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "text.bubble"
                        pixelSize: 32
                        color: PelkoPalette.labelSecondary
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "No dictations yet"
                        textFormat: Text.PlainText
                        font.family: Typography.family
                        font.pixelSize: Typography.title3Size
                        font.weight: Font.DemiBold
                        color: PelkoPalette.labelPrimary
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: "Your most recent dictations will appear here."
                        textFormat: Text.PlainText
                        font: Typography.body
                        color: PelkoPalette.labelSecondary
                    }
                }
                Repeater {
                    objectName: "recentDictations"
                    model: page.model.recent

                    Item {
                        id: recent

                        required property int index
                        readonly property DictationRowState row: page.model.recent.makeRow(index, recent)

                        width: parent.width
                        height: card.implicitHeight

                        DictationRowView {
                            id: card

                            width: parent.width
                            row: recent.row
                            onFeedbackRequested: row => sheet.sheet = row.feedback
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: viewAll.height + 4

                    Loader {
                        id: viewAll

                        objectName: "viewAllButton"
                        y: 4
                        anchors.right: parent.right
                        sourceComponent: page.pillButton
                        onLoaded: {
                            item.title = "View all"
                            item.clicked.connect(page.model.viewAll)
                        }
                    }
                }
            }
        }
        Column {
            id: right

            anchors.right: parent.right
            width: Math.max(page.homeSidebarColumnMinWidth, summaryContent.implicitWidth + 48,
                            topApps.visible ? 200 : 0)
            spacing: 16

            Rectangle {
                objectName: "summaryCard"
                width: parent.width
                height: summaryContent.height + 48
                radius: 16
                color: PelkoPalette.appCardBackground
                border.width: 1
                border.color: page.cardBorder

                Column {
                    id: summaryContent

                    x: 24
                    y: 24
                    spacing: 16

                    Repeater {
                        model: [
                            { value: page.model.totalWordsText, caption: "total words" },
                            { value: page.model.totalDictationsText, caption: "dictations" },
                            { value: page.model.streakText, caption: "day streak" }
                        ]

                        Row {
                            id: stat

                            required property var modelData

                            spacing: 6

                            Text {
                                id: value

                                text: stat.modelData.value
                                textFormat: Text.PlainText
                                font.family: Typography.family
                                font.pixelSize: 24
                                color: page.cardPrimary
                            }
                            Text {
                                anchors.baseline: value.baseline
                                text: stat.modelData.caption
                                textFormat: Text.PlainText
                                font.family: Typography.family
                                font.pixelSize: 16
                                color: page.cardSecondary
                            }
                        }
                    }
                }
            }
            Rectangle {
                id: topApps

                objectName: "topAppsCard"
                visible: page.model.topApps.length > 0
                width: parent.width
                height: topAppsContent.height + 36
                radius: 16
                color: PelkoPalette.appCardBackground
                border.width: 1
                border.color: page.cardBorder

                Column {
                    id: topAppsContent

                    x: 16
                    y: 18
                    width: parent.width - 32
                    spacing: 10

                    Text {
                        text: "Top apps"
                        Accessible.role: Accessible.Heading
                        textFormat: Text.PlainText
                        font.family: Typography.family
                        font.pixelSize: Typography.title3Size
                        font.weight: Font.DemiBold
                        color: page.cardPrimary
                    }
                    Column {
                        width: parent.width

                        Repeater {
                            model: page.model.topApps

                            Column {
                                id: topApp

                                required property var modelData
                                required property int index

                                width: parent.width

                                HomeTopAppRowView {
                                    width: parent.width
                                    source: topApp.modelData
                                    iconCache: page.model.iconCache
                                }
                                Rectangle {
                                    visible: topApp.index < page.model.topApps.length - 1
                                    x: 32
                                    width: parent.width - 32
                                    height: 1
                                    color: Qt.rgba(page.cardPrimary.r, page.cardPrimary.g,
                                                   page.cardPrimary.b, 0.1)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    DictationFeedbackSheet {
        id: sheet
    }
}
