pragma ComponentBehavior: Bound
import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// "Monthly activity": five weeks of days, Monday first, tinted by words; today outlined; the
// caption shows the streak, or the hovered day.
Column {
    id: view

    required property ActivityCalendarModel model
    property real cellSize: 20
    property real cellSpacing: 4
    readonly property real gridWidth: 7 * cellSize + 6 * cellSpacing
    readonly property var levelOpacity: [0, 0.25, 0.45, 0.65, 1.0]

    spacing: 16

    Text {
        text: "Monthly activity"
        textFormat: Text.PlainText
        font: Typography.headline
        color: PelkoPalette.labelPrimary
    }
    Column {
        width: view.gridWidth
        spacing: 8

        Grid {
            columns: 7
            columnSpacing: view.cellSpacing

            Repeater {
                model: ["M", "T", "W", "T", "F", "S", "S"]

                Text {
                    required property string modelData

                    width: view.cellSize
                    height: view.cellSize
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: modelData
                    textFormat: Text.PlainText
                    font: Typography.caption
                    color: PelkoPalette.labelSecondary
                }
            }
        }
        Grid {
            objectName: "dayGrid"
            columns: 7
            columnSpacing: view.cellSpacing
            rowSpacing: view.cellSpacing

            Repeater {
                model: view.model.cells

                Item {
                    id: cell

                    required property var modelData
                    required property int index

                    objectName: "day" + modelData.day
                    width: view.cellSize
                    height: view.cellSize

                    Rectangle {
                        anchors.fill: parent
                        radius: 3
                        color: "transparent"
                        border.width: 1
                        border.color: cell.modelData.level >= 1 ? PelkoPalette.color("#007AFF", 0.6)
                                                                : Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g,
                                                                          PelkoPalette.labelPrimary.b, 0.15)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 3
                        visible: cell.modelData.level >= 1
                        color: PelkoPalette.color("#007AFF", view.levelOpacity[cell.modelData.level])
                    }
                    Rectangle {
                        objectName: "todayOutline"
                        anchors.fill: parent
                        radius: 3
                        visible: cell.modelData.today
                        color: "transparent"
                        border.width: 1.2
                        border.color: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.8)
                    }
                    HoverHandler {
                        onHoveredChanged: view.model.handleHover(hovered, cell.modelData.day)
                    }
                }
            }
        }
    }
    Row {
        spacing: 6

        Text {
            objectName: "flame"
            visible: view.model.showsStreak
            anchors.verticalCenter: parent.verticalCenter
            text: "🔥"
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.family: "Noto Color Emoji"
            Accessible.ignored: true
        }
        Text {
            objectName: "calendarCaption"
            anchors.verticalCenter: parent.verticalCenter
            text: view.model.caption
            textFormat: Text.PlainText
            font: Typography.subheadline
            color: PelkoPalette.labelSecondary
        }
    }
}
