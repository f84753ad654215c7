import Lirwen.Updates
import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The update window: a check running, up to date, a verified newer version with its notes,
// or the error. The buttons call the model; the notes are plain text. Escape closes it, Return
// presses the default button ("Show Download" when offered, else the close button).
Rectangle {
    id: view

    required property SoftwareUpdateWindowModel model

    readonly property bool checking: model.state === SoftwareUpdateWindowModel.Checking
    readonly property bool available: model.state === SoftwareUpdateWindowModel.Available

    readonly property bool showsNotes: available && model.notes !== ""

    implicitWidth: 480
    // The notes get room; the other states take the height their texts need.
    implicitHeight: showsNotes ? 300 : Math.max(96, column.implicitHeight + 40)
    color: PelkoPalette.windowBackground
    focus: true
    Keys.onEscapePressed: view.model.close()
    Keys.onReturnPressed: view.pressDefault()
    Keys.onEnterPressed: view.pressDefault()

    function pressDefault() {
        if (view.available)
            view.model.showDownload()
        else
            view.model.close()
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        Logo {
            objectName: "updateLogo"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            color: PelkoPalette.appAccent
        }

        ColumnLayout {
            id: column

            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8

            Text {
                objectName: "updateTitle"
                Layout.fillWidth: true
                text: view.model.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: Typography.title3Size
                font.weight: Font.Bold
            }
            Text {
                objectName: "updateMessage"
                Layout.fillWidth: true
                visible: text !== ""
                text: view.model.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: PelkoPalette.labelSecondary
                font.family: Typography.family
                font.pixelSize: Typography.bodySize
            }
            CircularLoadingView {
                objectName: "updateSpinner"
                visible: view.checking
                size: 20
                color: PelkoPalette.labelSecondary
                accessibilityLabel: qsTr("Checking for updates")
            }
            Rectangle {
                objectName: "updateNotes"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: view.showsNotes
                color: PelkoPalette.textBackground
                border.color: PelkoPalette.separator
                radius: 6
                clip: true

                ScrollView {
                    id: notesScroll

                    anchors.fill: parent
                    anchors.margins: 8

                    Text {
                        width: notesScroll.availableWidth
                        text: view.model.notes
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: PelkoPalette.labelPrimary
                        font.family: Typography.family
                        font.pixelSize: Typography.calloutSize
                    }
                }
            }
            Item {
                Layout.fillHeight: true
                visible: !view.showsNotes
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                AppSecondaryButton {
                    objectName: "closeButton"
                    text: view.checking ? qsTr("Cancel") : view.available ? qsTr("Later") : qsTr("OK")
                    onClicked: view.model.close()
                }
                AppPrimaryButton {
                    objectName: "showDownloadButton"
                    visible: view.available
                    text: qsTr("Show Download")
                    onClicked: view.model.showDownload()
                }
            }
        }
    }
}
