import Lirwen.Dictionary
import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// The page of the sidebar's selection, built afresh at each change and given all the pane.
Item {
    id: pane

    required property DashboardViewModel dashboard

    Loader {
        id: page

        objectName: "rightPanePage"
        anchors.fill: parent
        sourceComponent: {
            switch (pane.dashboard.selection) {
            case "history":
                return history;
            case "dictionary":
                return dictionary;
            case "knowledge":
                return knowledge;
            default:
                return home;
            }
        }
    }
    Component {
        id: home

        HomePage {
            objectName: "homePage"
            model: pane.dashboard.homePage
            homeSidebarColumnMinWidth: 100
            pillButton: pillButtonComponent
        }
    }
    Component {
        id: history

        HistoryPage {
            objectName: "historyPage"
            listModel: pane.dashboard.historyList
            statsModel: pane.dashboard.historyStats
            calendarModel: pane.dashboard.historyCalendar
            pillChrome: pillChromeComponent
            privacyCallout: privacyCalloutComponent
        }
    }
    Component {
        id: dictionary

        DictionaryPage {
            objectName: "dictionaryPage"
            viewModel: pane.dashboard.dictionaryPage
            fileChooser: pane.dashboard.dictionaryFileChooser
            pillButton: pillButtonComponent
            pillChrome: pillChromeComponent
        }
    }
    Component {
        id: knowledge

        KnowledgePage {
            objectName: "knowledgePage"
            viewModel: pane.dashboard.knowledgePage
        }
    }
    Component {
        id: pillButtonComponent

        DashboardPillButton {}
    }
    Component {
        id: pillChromeComponent

        DashboardPillChrome {}
    }
    Component {
        id: privacyCalloutComponent

        PrivacyCalloutView {}
    }
}
