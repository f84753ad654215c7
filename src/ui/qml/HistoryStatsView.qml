pragma ComponentBehavior: Bound
import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Controls

// "Your stats": the way back to the list, the period menu, three figures, the top sources with "See more", and the
// activity calendar beside them.
Flickable {
    id: view

    required property HistoryStatsModel model
    required property ActivityCalendarModel calendar
    property alias backButton: backButton
    signal listRequested

    contentHeight: content.height + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: content

        x: 24
        width: view.width - 48
        spacing: 20

        Column {
            width: parent.width
            spacing: 16

            Item {
                width: parent.width
                height: Math.max(periodMenu.height, backButton.height)

                DashboardPillButton {
                    id: backButton

                    objectName: "backToListButton"
                    anchors.verticalCenter: parent.verticalCenter
                    title: "Dictations"
                    systemImage: "chevron.left"
                    Accessible.name: "Back to dictations"
                    onClicked: view.listRequested()
                }
                Text {
                    anchors.left: backButton.right
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Your stats"
                    textFormat: Text.PlainText
                    font: Typography.headline
                    color: PelkoPalette.labelPrimary
                }
                ComboBox {
                    id: periodMenu

                    objectName: "periodMenu"
                    anchors.right: parent.right
                    model: view.model.periods
                    // Qt 6.4's qmllint gives a QStringList no JavaScript array methods.
                    currentIndex: view.model.periods.indexOf(view.model.period) // qmllint disable type
                    onActivated: index => view.model.period = view.model.periods[index]
                    font: Typography.body
                }
            }
            Rectangle {
                objectName: "tiles"
                width: parent.width
                height: tiles.implicitHeight + 40
                radius: 14
                color: PelkoPalette.appPageBackground

                Row {
                    id: tiles

                    y: 20
                    width: parent.width

                    Repeater {
                        model: [
                            { title: "Dictations", value: view.model.dictationsText },
                            { title: "Total words", value: view.model.totalWordsText },
                            { title: "Average speed", value: view.model.averageSpeedText }
                        ]

                        Item {
                            id: stat

                            required property var modelData
                            required property int index

                            width: tiles.width / 3
                            implicitHeight: tile.implicitHeight
                            height: implicitHeight

                            Rectangle {
                                visible: parent.index > 0
                                anchors.verticalCenter: parent.verticalCenter
                                width: 1
                                height: 60
                                color: PelkoPalette.separator
                            }
                            Column {
                                id: tile

                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 6

                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: stat.modelData.title
                                    textFormat: Text.PlainText
                                    font: Typography.subheadline
                                    color: PelkoPalette.labelSecondary
                                }
                                Text {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    text: stat.modelData.value
                                    textFormat: Text.PlainText
                                    font.family: Typography.family
                                    font.pixelSize: Typography.title2Size
                                    font.weight: Font.DemiBold
                                    color: PelkoPalette.labelPrimary
                                }
                            }
                        }
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: Math.max(topSources.height, calendarView.height)

            Column {
                id: topSources

                width: Math.max(200, parent.width - calendarView.width - 8)
                spacing: 16

                Text {
                    text: "Top apps"
                    textFormat: Text.PlainText
                    font: Typography.headline
                    color: PelkoPalette.labelPrimary
                }
                Text {
                    visible: !view.model.hasTopSources
                    topPadding: 8
                    bottomPadding: 8
                    text: "Start dictating to see your top apps"
                    textFormat: Text.PlainText
                    font: Typography.subheadline
                    color: PelkoPalette.labelSecondary
                }
                Rectangle {
                    id: card

                    objectName: "topSourcesCard"
                    visible: view.model.hasTopSources
                    width: parent.width
                    height: view.model.showAllTopApps ? Math.min(rows.implicitHeight + 44, 320) : rows.implicitHeight
                    radius: 12
                    color: PelkoPalette.appCardBackground
                    border.width: 1
                    border.color: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.1)
                    clip: true

                    Flickable {
                        anchors.fill: parent
                        contentHeight: rows.implicitHeight + (view.model.showAllTopApps ? 44 : 0)
                        interactive: view.model.showAllTopApps
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar { visible: view.model.showAllTopApps }

                        Column {
                            id: rows

                            width: card.width

                            Repeater {
                                model: view.model.shownRows

                                Column {
                                    id: shownSource

                                    required property var modelData
                                    required property int index

                                    width: rows.width

                                    TopSourceRowView {
                                        width: parent.width
                                        source: shownSource.modelData
                                        iconCache: view.model.iconCache
                                    }
                                    Rectangle {
                                        visible: shownSource.index < view.model.shownRows.length - 1
                                        x: 44
                                        width: parent.width - 60
                                        height: 1
                                        color: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g,
                                                       PelkoPalette.labelPrimary.b, 0.1)
                                    }
                                }
                            }
                        }
                    }
                    Item {
                        objectName: "expandBar"
                        visible: view.model.showsExpandBar
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: bar.height + 26

                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: Qt.rgba(0.96, 0.96, 0.96, 0) }
                                GradientStop { position: 0.5; color: Qt.rgba(0.96, 0.96, 0.96, 0.8) }
                                GradientStop { position: 1.0; color: PelkoPalette.appCardBackground }
                            }
                        }
                        Rectangle {
                            id: bar

                            objectName: "seeMoreButton"
                            anchors.centerIn: parent
                            width: barText.implicitWidth + 16
                            height: barText.implicitHeight + 8
                            radius: height / 2
                            color: PelkoPalette.appCardBackground
                            border.width: 1
                            border.color: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g,
                                                  PelkoPalette.labelPrimary.b, 0.2)

                            Text {
                                id: barText

                                anchors.centerIn: parent
                                text: view.model.showAllTopApps ? "See less" : "See more"
                                textFormat: Text.PlainText
                                font: Typography.caption
                                color: PelkoPalette.labelPrimary
                            }
                            TapHandler {
                                onTapped: view.model.showAllTopApps = !view.model.showAllTopApps
                            }
                            HoverCursor {}
                        }
                    }
                }
            }
            ActivityCalendarView {
                id: calendarView

                anchors.right: parent.right
                model: view.calendar
            }
        }
    }
}
