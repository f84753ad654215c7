import Lirwen.Kit
import Lirwen.Settings
import Lirwen.Ui
import QtQuick

// The two notice cards on the right pane's white, at the width the stage is given.
Rectangle {
    id: stage

    color: PelkoPalette.windowBackground

    Column {
        x: 16
        y: 20
        width: stage.width - 36
        spacing: 24

        DashboardMinimumVersionBanner {
            objectName: "updateBanner"
            width: parent.width
        }
        PrivacyCalloutView {
            objectName: "privacyCallout"
            width: parent.width
        }
        Row {
            spacing: 12

            DashboardPillButton {
                objectName: "pillWithSymbol"
                title: "Import"
                systemImage: "arrow.down.doc"
            }
            DashboardPillButton {
                objectName: "pillTitleOnly"
                title: "View all"
            }
            FeatureNewBadge {
                objectName: "newBadge"
                anchors.verticalCenter: parent.verticalCenter
                label: "New!"
            }
            QuickFixBetaBadge {
                objectName: "betaBadge"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
