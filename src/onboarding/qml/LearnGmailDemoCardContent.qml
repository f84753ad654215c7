import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Onboarding

// The e-mail card: the subject, a "Try saying..." chip and the body, whose placeholder is
// the sample to dictate.
ColumnLayout {
    id: content

    required property LearnViewModel viewModel
    readonly property alias bodyArea: body

    spacing: 0

    Connections {
        function onFocusedFieldChanged() {
            if (content.viewModel.focusedField === "learnEmail")
                body.forceActiveFocus();
        }

        target: content.viewModel
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        spacing: 6

        Text {
            text: "Subject:"
            textFormat: Text.PlainText
            color: PelkoPalette.labelSecondary
            font.family: Typography.family
            font.pixelSize: 13
        }
        Text {
            Layout.fillWidth: true
            text: "New project"
            textFormat: Text.PlainText
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Qt.rgba(PelkoPalette.separator.r, PelkoPalette.separator.g, PelkoPalette.separator.b, 0.35)
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 16
        spacing: 16

        Rectangle {
            implicitWidth: chip.implicitWidth + 20
            implicitHeight: chip.implicitHeight + 10
            radius: 6
            color: PelkoPalette.color("#e2ecf8")

            Text {
                id: chip

                anchors.centerIn: parent
                text: "Try saying..."
                textFormat: Text.PlainText
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        TextArea {
            id: body

            objectName: "emailBody"
            FieldKeys.tabMovesFocus: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            verticalAlignment: TextEdit.AlignTop
            text: content.viewModel.emailBodyText
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: 14
            padding: 0
            // The style adds 4 on the left; the sample laid over the body has none.
            leftPadding: 0
            background: null
            Accessible.name: "Email body"
            // Tab and Shift+Tab move on, as everywhere else, instead of typing a tab.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            onTextChanged: content.viewModel.emailBodyText = text
            onActiveFocusChanged: {
                if (activeFocus)
                    content.viewModel.focusedField = "learnEmail";
                else if (content.viewModel.focusedField === "learnEmail")
                    content.viewModel.focusedField = "";
            }

            // The sample, wrapped as the body would wrap it.
            Text {
                objectName: "emailPlaceholder"
                width: parent.width
                visible: body.text === ""
                text: content.viewModel.emailPlaceholder
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: PelkoPalette.labelTertiary
                font: body.font
            }
        }
    }
}
