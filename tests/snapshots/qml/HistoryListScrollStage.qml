import Lirwen.Kit
import QtQuick
import Lirwen.Ui

// The history list tab alone with the dashboard's pill chrome and privacy callout, for the
// scrolling benchmark.
HistoryListView {
    pillChrome: Component {
        DashboardPillChrome {}
    }
    privacyCallout: Component {
        PrivacyCalloutView {}
    }
}
