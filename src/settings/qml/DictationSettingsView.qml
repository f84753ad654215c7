import Lirwen.Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Lirwen.Settings

// The Dictation settings page: languages and microphone, lowering other sound while
// recording, and the style switches. Every control writes its setting at once.
Item {
    id: page

    required property DictationSettingsViewModel model
    required property MicrophonePickerModel microphones
    required property LanguagePickerModel languages
    // A picker open when the page appears: "languages", "microphone" or none.
    property string openedPicker

    // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
    Component.onCompleted: if (openedPicker !== "") Qt.callLater(openPopover, openedPicker) // qmllint disable type

    // The heading stays whole above the sections, which scroll under it.
    SettingsPageTitle {
        id: title

        x: 20
        y: 20
        width: page.width - 40
        text: "Dictation"
    }
    ScrollView {
        anchors.fill: parent
        anchors.topMargin: title.y + title.height + 16
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: page.width
            spacing: 16

            ColumnLayout {
                objectName: "dictationSections"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.bottomMargin: 20
                spacing: 16

                SettingsFormSection {
                    Layout.fillWidth: true
                    title: "General"

                    RowLayout {
                        Layout.fillWidth: true

                        SettingsRowLabel {
                            Layout.fillWidth: true
                            title: "Languages"
                            subtitle: "The languages you speak to Pelko."
                        }
                        PickerTriggerButton {
                            id: languageButton

                            objectName: "languagesButton"
                            text: page.languages.summary
                            onClicked: languagePopover.open()

                            SettingsPopover {
                                id: languagePopover

                                objectName: "languagePopover"
                                width: 260

                                // A list of ticks: it stays open for the next one until
                                // Escape or a press outside.
                                LanguagePickerList {
                                    width: 260
                                    model: page.languages
                                }
                            }
                        }
                    }
                    SettingsDivider {}
                    RowLayout {
                        Layout.fillWidth: true

                        SettingsRowLabel {
                            Layout.fillWidth: true
                            title: "Microphone"
                            subtitle: "The microphone Pelko records with."
                        }
                        PickerTriggerButton {
                            objectName: "microphoneButton"
                            text: page.microphones.summary
                            onClicked: microphonePopover.open()

                            SettingsPopover {
                                id: microphonePopover

                                objectName: "microphonePopover"
                                width: 360

                                MicrophonePickerList {
                                    width: 360
                                    model: page.microphones
                                    onChosen: microphonePopover.close()
                                }
                            }
                        }
                    }
                }
                SettingsFormSection {
                    Layout.fillWidth: true
                    title: "Sound"

                    SettingsToggleRow {
                        objectName: "duckRow"
                        Layout.fillWidth: true
                        title: "Lower volume while recording"
                        subtitle: "Music and other sounds get quieter while you dictate."
                        checked: page.model.duckAudioWhileRecording
                        onToggled: on => page.model.duckAudioWhileRecording = on
                    }
                    SettingsDivider {}
                    RowLayout {
                        objectName: "intensityRow"
                        Layout.fillWidth: true
                        spacing: 4
                        enabled: page.model.duckAudioWhileRecording
                        opacity: enabled ? 1 : 0.5

                        SettingsRowLabel {
                            objectName: "intensityLabel"
                            Layout.fillWidth: true
                            title: "Volume while recording"
                            subtitle: page.model.intensityText
                        }
                        IntensitySlider {
                            objectName: "intensitySlider"
                            Layout.preferredWidth: 160
                            value: page.model.intensity
                            onMoved: page.model.intensity = value
                        }
                    }
                }
                SettingsFormSection {
                    Layout.fillWidth: true
                    title: "Style"

                    SettingsToggleRow {
                        objectName: "formatListsRow"
                        Layout.fillWidth: true
                        title: "Format lists automatically"
                        subtitle: "Turn spoken enumerations into bullet or numbered lists."
                        checked: page.model.formatLists
                        onToggled: on => page.model.formatLists = on
                    }
                    SettingsDivider {}
                    SettingsToggleRow {
                        Layout.fillWidth: true
                        title: "Format paragraphs automatically"
                        subtitle: "Split longer dictations into paragraphs when topics change."
                        checked: page.model.formatParagraphs
                        onToggled: on => page.model.formatParagraphs = on
                    }
                    SettingsDivider {}
                    SettingsToggleRow {
                        Layout.fillWidth: true
                        title: "No space before ? and !"
                        checked: page.model.noSpaceBeforeQuestionOrExclamation
                        onToggled: on => page.model.noSpaceBeforeQuestionOrExclamation = on
                    }
                    SettingsDivider {}
                    SettingsToggleRow {
                        Layout.fillWidth: true
                        title: "Write casual messages in lowercase"
                        subtitle: "Works in Messages, WhatsApp, Telegram, Discord, Beeper and Instagram."
                        checked: page.model.noCapsCasualMessages
                        onToggled: on => page.model.noCapsCasualMessages = on
                    }
                    SettingsDivider {}
                    SettingsToggleRow {
                        Layout.fillWidth: true
                        title: "Write work messages in lowercase"
                        subtitle: "Works in Slack."
                        checked: page.model.noCapsWorkMessages
                        onToggled: on => page.model.noCapsWorkMessages = on
                    }
                }
            }
        }
    }

    // Opens a picker by name ("languages", "microphone"), as its button does.
    function openPopover(name) {
        if (name === "languages")
            languagePopover.open()
        else if (name === "microphone")
            microphonePopover.open()
    }

    // 0...1 in 5 % steps; Left and Right move one step.
    component IntensitySlider: T.Slider {
        id: slider

        from: 0
        to: 1
        stepSize: 0.05
        implicitHeight: 20
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.name: "Volume while recording"

        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: PelkoPalette.color("#000000", 0.12)

            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: PelkoPalette.appAccent
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 18
            height: 18
            radius: 9
            color: "#ffffff"
            border.width: 0.5
            border.color: PelkoPalette.appBorder

            FocusRing {
                control: slider
                cornerRadius: 9
            }
        }
    }
}
