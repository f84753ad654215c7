import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Onboarding

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The microphone step: "Do the bars light up while you speak?" over a level meter, and the
// sheet in which the microphone is chosen.
OnboardingTwoColumnLayout {
    id: view

    required property MicrophoneSetupViewModel viewModel

    columnSpacing: 64
    leftVerticalPadding: 140
    leftMinWidth: 300
    Component.onCompleted: viewModel.appeared()
    Component.onDestruction: if (viewModel) viewModel.disappeared()
    onVisibleChanged: visible ? viewModel.appeared() : viewModel.disappeared()

    leftContent: ColumnLayout {
        spacing: 16

        Text {
            objectName: "stepTitle"
            Layout.fillWidth: true
            text: "Test your microphone"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: 28
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            Layout.maximumWidth: 420
            text: "Your computer's built-in mic will ensure optimal transcription."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelSecondary
            font.family: Typography.family
            font.pixelSize: 16
        }
    }
    rightContent: Rectangle {
        implicitWidth: 360
        implicitHeight: card.implicitHeight + 40
        color: "transparent"
        radius: 12
        border.width: 1
        border.color: PelkoPalette.color("#000000", 0.08)

        ColumnLayout {
            id: card

            x: 20
            y: 20
            width: parent.width - 40
            spacing: 16

            Text {
                Layout.fillWidth: true
                text: "Do the bars light up while you speak?"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: PelkoPalette.labelPrimary
                font.family: Typography.family
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "deniedWarning"
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.bottomMargin: 24
                visible: view.viewModel.authorizationDenied
                text: "Pelko can't use your microphone. Check that it is plugged in and not muted, and that the sound server (PipeWire or PulseAudio) is running."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: PelkoPalette.labelSecondary
                font.family: Typography.family
                font.pixelSize: 13
            }
            MicrophoneCapsuleBarMeter {
                objectName: "levelMeter"
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                visible: !view.viewModel.authorizationDenied
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Item {
                    Layout.fillWidth: true
                }
                StepSecondaryButton {
                    objectName: "changeMicrophoneButton"
                    text: "Change microphone"
                    onClicked: view.viewModel.openPicker()
                }
                StepPrimaryButton {
                    objectName: "yesButton"
                    text: "Yes"
                    onClicked: view.viewModel.yesTapped()
                }
            }
        }
    }

    MicrophonePickerSheet {
        objectName: "microphonePicker"
        viewModel: view.viewModel
    }

    component MicrophoneCapsuleBarMeter: Rectangle {
        id: meter

        property real barWidth: 10
        property real barHeight: 40

        implicitHeight: barHeight + 36
        implicitWidth: view.viewModel.barCount * (barWidth + 4) + 40
        color: "transparent"
        radius: 14
        border.width: 0.5
        border.color: PelkoPalette.color("#000000", 0.08)
        Accessible.role: Accessible.Indicator
        Accessible.name: "Input level"
        Accessible.description: view.viewModel.meterDescription

        Row {
            id: bars

            x: 20
            y: 18
            width: meter.width - 40
            spacing: (width - view.viewModel.barCount * meter.barWidth) / Math.max(1, view.viewModel.barCount - 1)

            Repeater {
                model: view.viewModel.barCount

                Rectangle {
                    required property int index
                    readonly property bool lit: index < view.viewModel.litBarCount

                    objectName: "bar_" + index
                    width: meter.barWidth
                    height: meter.barHeight
                    radius: width / 2
                    color: lit ? PelkoPalette.color("#007AFF") : PelkoPalette.color("#000000", 0.12)

                    Behavior on color {
                        ColorAnimation {
                            duration: 90
                            easing.type: Easing.OutQuad
                        }
                    }
                }
            }
        }
    }

    component MicrophonePickerSheet: Popup {
        id: sheet

        required property MicrophoneSetupViewModel viewModel
        property int highlighted: -1

        function move(step) {
            const rows = viewModel.pickerRows;
            let next = highlighted;
            for (let i = 0; i < rows.length; ++i) {
                next = Math.max(0, Math.min(rows.length - 1, next + step));
                const kind = rows[next].kind;
                if (kind !== "divider" && kind !== "heading")
                    break;
            }
            highlighted = next;
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        visible: viewModel.showMicPicker
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 0
        width: Math.max(400, implicitWidth)
        // As high as its rows need, up to the list's bound: no empty band below a short list.
        height: implicitHeight
        onOpened: {
            highlighted = -1;
            sheetContent.forceActiveFocus();
        }
        onClosed: viewModel.pickerClosed()

        background: Rectangle {
            radius: 12
            color: PelkoPalette.windowBackground
            border.width: 1
            border.color: PelkoPalette.color("#000000", 0.08)
        }
        contentItem: ColumnLayout {
            id: sheetContent

            spacing: 0
            focus: true
            Keys.onReturnPressed: sheet.close()
            Keys.onEnterPressed: sheet.close()
            Keys.onUpPressed: sheet.move(-1)
            Keys.onDownPressed: sheet.move(1)
            Keys.onSpacePressed: sheet.viewModel.choose(sheet.highlighted)

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 16

                Text {
                    text: "Choose microphone"
                    textFormat: Text.PlainText
                    color: PelkoPalette.labelPrimary
                    font.family: Typography.family
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                }
                Item {
                    Layout.fillWidth: true
                }
                AppPrimaryButton {
                    objectName: "doneButton"
                    text: "Done"
                    tint: PelkoPalette.color("#007AFF")
                    onClicked: sheet.close()
                }
            }
            // The rows scroll to the sheet's foot: its 20 points of padding lie below the last
            // row, inside the scrolled content, so no empty band cuts a row off above the edge.
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(340, rowsColumn.implicitHeight + 20)
                ScrollBar.vertical.policy: ScrollBar.AsNeeded
                contentWidth: availableWidth
                contentHeight: rowsColumn.implicitHeight + 20

                ColumnLayout {
                    id: rowsColumn

                    x: 20
                    width: parent.width - 40
                    spacing: 12

                    Repeater {
                        model: sheet.viewModel.pickerRows

                        Loader {
                            id: pickerRow

                            required property var modelData
                            required property int index

                            Layout.fillWidth: true
                            sourceComponent: modelData.kind === "divider" ? divider
                                : modelData.kind === "heading" ? heading : option

                            Component {
                                id: divider

                                Rectangle {
                                    implicitHeight: 9
                                    color: "transparent"

                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width
                                        height: 1
                                        color: PelkoPalette.separator
                                    }
                                }
                            }
                            Component {
                                id: heading

                                Text {
                                    text: pickerRow.modelData.title
                                    textFormat: Text.PlainText
                                    color: PelkoPalette.labelSecondary
                                    font.family: Typography.family
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                }
                            }
                            Component {
                                id: option

                                MicrophonePickerOptionRow {
                                    objectName: "pickerRow_" + pickerRow.index
                                    title: pickerRow.modelData.title
                                    subtitle: pickerRow.modelData.subtitle
                                    isSelected: pickerRow.modelData.isSelected
                                    isHighlighted: sheet.highlighted === pickerRow.index
                                    onClicked: sheet.viewModel.choose(pickerRow.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    component MicrophonePickerOptionRow: AbstractButton {
        id: option

        property string title
        property string subtitle
        property bool isSelected
        property bool isHighlighted

        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        implicitHeight: optionContent.implicitHeight + 24
        Accessible.role: Accessible.RadioButton
        Accessible.name: title
        Accessible.checkable: true
        Accessible.checked: isSelected

        background: Rectangle {
            radius: 10
            color: option.hovered || option.isHighlighted ? PelkoPalette.color("#000000", 0.06) : "transparent"
            border.width: 1
            border.color: option.isSelected ? Qt.rgba(0, 0, 0, 0.4) : Qt.rgba(0.5, 0.5, 0.5, 0.2)

            Behavior on color {
                ColorAnimation {
                    duration: 120
                }
            }
        }
        contentItem: Item {
            implicitHeight: optionContent.implicitHeight

            RowLayout {
                id: optionContent

                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    Text {
                        Layout.fillWidth: true
                        text: option.title
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: PelkoPalette.labelPrimary
                        font.family: Typography.family
                        font.pixelSize: 15
                        font.weight: Font.Medium
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: option.subtitle !== ""
                        text: option.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        color: PelkoPalette.labelSecondary
                        font.family: Typography.family
                        font.pixelSize: 12
                    }
                }
                SymbolIcon {
                    objectName: "selectedCheck"
                    visible: option.isSelected
                    name: "checkmark.circle.fill"
                    pixelSize: 16
                    color: PelkoPalette.labelPrimary
                }
            }
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
