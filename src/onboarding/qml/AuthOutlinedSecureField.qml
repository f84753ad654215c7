import Lirwen.Kit
import QtQuick
import QtQuick.Controls

// An outlined password field with a show/hide button. One field whose echo mode switches,
// so the text survives every switch and nothing in clear lies hidden under the mask; while
// masked, copy and cut give nothing.
AuthOutlinedTextField {
    id: root

    property bool isPasswordVisible: false

    trailingPadding: 36
    echoMode: isPasswordVisible ? TextInput.Normal : TextInput.Password
    hints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | (isPasswordVisible ? Qt.ImhNone : Qt.ImhHiddenText)
    // Qt 6.4 hands assistive tools a masked field's text in clear: while masked, the
    // stand-in below speaks for the field.
    hiddenFromAccessibility: !isPasswordVisible

    Item {
        objectName: root.objectName + "Accessible"
        visible: !root.isPasswordVisible
        anchors.fill: root.input
        Accessible.role: Accessible.EditableText
        Accessible.name: root.placeholder
        Accessible.passwordEdit: true
        Accessible.editable: true
        Accessible.focusable: true
        Accessible.focused: root.input.activeFocus
    }
    // The eye is locked with the field while a sign-in runs: the wrapper shows why.
    DisabledCursorArea {
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28

        PressableButton {
            id: eye

            objectName: root.objectName + "Eye"
            anchors.fill: parent
            focusRadius: 6
            enabled: !root.locked
            text: root.isPasswordVisible ? "Hide password" : "Show password"
            onClicked: root.isPasswordVisible = !root.isPasswordVisible
            ToolTip.visible: hovered
            ToolTip.delay: 150
            ToolTip.text: text

            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    name: root.isPasswordVisible ? "eye.slash" : "eye"
                    pixelSize: 12
                    color: PelkoPalette.labelSecondary
                }
            }
        }
    }
}
