import Lirwen.Kit
import QtQuick

// One single-line field of the approval card: its name above a faint rounded input. Return
// accepts (the card's Approve).
Column {
    id: field

    property string label
    property string text
    readonly property alias input: textInput

    signal edited(string value)
    signal accepted()

    spacing: 4

    Text {
        text: field.label
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        textFormat: Text.PlainText
        color: Qt.rgba(1, 1, 1, 0.65)
        font: Typography.caption
    }
    Rectangle {
        width: field.width
        height: textInput.implicitHeight + 14
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.08)

        TextInput {
            id: textInput

            objectName: field.objectName + "Input"
            x: 10
            y: 7
            width: parent.width - 20
            enabled: field.enabled
            text: field.text
            Accessible.role: Accessible.EditableText
            Accessible.name: field.label
            clip: true
            selectByMouse: true
            activeFocusOnTab: true
            color: "white"
            font.pixelSize: 12
            onTextEdited: field.edited(text)
            onAccepted: field.accepted()

            Text {
                visible: textInput.text === ""
                text: field.label
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.35)
                font.pixelSize: 12
            }
        }
    }
}
