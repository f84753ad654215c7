import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The History page: the list below 24 points of space; the statistics tab when `tab` is
// "stats", chosen by the list's "Statistics" and left by the statistics' "Dictations".
Item {
    id: page

    required property HistoryListModel listModel
    property HistoryStatsModel statsModel: null
    property ActivityCalendarModel calendarModel: null
    required property Component pillChrome
    required property Component privacyCallout
    property string tab: "list"
    // Set by a switch of tab: the new tab's switch control takes the keyboard, which the old
    // one held as it went.
    property bool focusSwitchControl: false

    function showTab(name) {
        focusSwitchControl = true
        tab = name
    }

    Component.onDestruction: listModel.pageLeft()

    Loader {
        id: body

        anchors.fill: parent
        anchors.topMargin: 24
        sourceComponent: page.tab === "stats" ? stats : list
        onLoaded: {
            if (!page.focusSwitchControl)
                return
            page.focusSwitchControl = false
            const control = page.tab === "stats" ? item.backButton : item.statisticsButton
            control.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    Component {
        id: list

        HistoryListView {
            model: page.listModel
            pillChrome: page.pillChrome
            privacyCallout: page.privacyCallout
            onStatisticsRequested: page.showTab("stats")
        }
    }
    Component {
        id: stats

        HistoryStatsView {
            model: page.statsModel
            calendar: page.calendarModel
            onListRequested: page.showTab("list")
        }
    }
}
