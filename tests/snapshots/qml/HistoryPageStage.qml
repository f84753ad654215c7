import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// The history page in the main window's right pane, with the dashboard's pieces handed in.
Rectangle {
    id: stage

    required property HistoryListModel listModel
    property HistoryStatsModel statsModel: null
    property ActivityCalendarModel calendarModel: null
    property string tab: "list"
    property real scrollTo: 0
    property string openMenu: ""

    color: PelkoPalette.appSurface

    HistoryPage {
        id: page

        anchors.fill: parent
        listModel: stage.listModel
        statsModel: stage.statsModel
        calendarModel: stage.calendarModel
        tab: stage.tab
        pillChrome: Component {
            Rectangle {
                radius: 10
                color: "#ffffff"
                border.width: 1
                border.color: PelkoPalette.appBorder
            }
        }
        privacyCallout: Component {
            PrivacyCalloutStandIn {}
        }
    }
    // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
    Component.onCompleted: if (scrollTo > 0 || openMenu.length > 0) Qt.callLater(applyPreview) // qmllint disable type
    function applyPreview() {
        const list = findByName(page, "historyList")
        if (list && stage.scrollTo > 0)
            list.contentY = stage.scrollTo
        const menu = stage.openMenu.length > 0 ? findByName(page, stage.openMenu) : null
        if (menu)
            menu.menu.popup(menu, 0, menu.height + 4)
    }
    function findByName(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findByName(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    TooltipHost {}
}
