import Lirwen.Kit
import Lirwen.Onboarding
import QtQuick

// The full-width button of the e-mail forms: dimmed and locked while its condition fails or
// any sign-in runs; its loading title and spinner follow the e-mail flag alone.
PrimaryBarButton {
    id: control

    required property string title
    property string loadingTitle: ""
    property bool isEnabled: true
    required property AuthActivity activity

    text: activity.emailLoading && loadingTitle !== "" ? loadingTitle : title
    enabled: isEnabled && !activity.inProgress

    CircularLoadingView {
        objectName: "primaryButtonSpinner"
        visible: control.activity.emailLoading
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        size: 13
        lineWidth: 2.5
        color: PelkoPalette.windowBackground
        accessibilityLabel: "Loading"
    }
}
