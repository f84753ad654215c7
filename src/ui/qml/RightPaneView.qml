import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The page of the sidebar's selection, built afresh at each change and given all the pane.
Item {
    id: pane

    required property DashboardViewModel dashboard

    // The home page comes with the dashboard; the others are read at their first showing, by
    // address, so that a page never opened takes no memory for its types.
    Loader {
        id: page

        function show() {
            switch (pane.dashboard.selection) {
            case "history":
                setSource("qrc:/Lirwen/Ui/HistoryPage.qml", {
                    "objectName": "historyPage",
                    "listModel": pane.dashboard.historyList,
                    "statsModel": pane.dashboard.historyStats,
                    "calendarModel": pane.dashboard.historyCalendar,
                    "pillChrome": pillChromeComponent,
                    "privacyCallout": privacyCalloutComponent
                });
                break;
            case "dictionary":
                setSource("qrc:/Lirwen/Dictionary/DictionaryPage.qml", {
                    "objectName": "dictionaryPage",
                    "viewModel": pane.dashboard.dictionaryPage,
                    "fileChooser": pane.dashboard.dictionaryFileChooser,
                    "pillButton": pillButtonComponent,
                    "pillChrome": pillChromeComponent
                });
                break;
            case "knowledge":
                setSource("qrc:/Lirwen/Dictionary/KnowledgePage.qml", {
                    "objectName": "knowledgePage",
                    "viewModel": pane.dashboard.knowledgePage
                });
                break;
            default:
                sourceComponent = home;
            }
        }

        objectName: "rightPanePage"
        anchors.fill: parent
        Component.onCompleted: show()

        Connections {
            target: pane.dashboard
            function onSelectionChanged() {
                page.show();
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
