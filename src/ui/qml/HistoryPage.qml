import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// The History page: the list below 24 points of space; the statistics tab when `tab` is
// "stats", which nothing selects yet.
Item {
    id: page

    required property HistoryListModel listModel
    property HistoryStatsModel statsModel: null
    property ActivityCalendarModel calendarModel: null
    required property Component pillChrome
    required property Component privacyCallout
    property string tab: "list"

    Component.onDestruction: listModel.pageLeft()

    Loader {
        anchors.fill: parent
        anchors.topMargin: 24
        sourceComponent: page.tab === "stats" ? stats : list
    }
    Component {
        id: list

        HistoryListView {
            model: page.listModel
            pillChrome: page.pillChrome
            privacyCallout: page.privacyCallout
        }
    }
    Component {
        id: stats

        HistoryStatsView {
            model: page.statsModel
            calendar: page.calendarModel
        }
    }
}
