import Lirwen.Kit
import QtQuick
import QtQuick.Controls

// An outlined password field with a show/hide button. One field whose echo mode switches,
// so the text survives every switch and nothing in clear lies hidden under the mask; while
// masked, copy and cut give nothing.
Item {
    id: root

    required property string placeholder
    property string text
    property bool isFocused: false
    property bool locked: false
    property bool isPasswordVisible: false
    readonly property alias input: input

    signal edited(string text)
    signal accepted
    signal focusTaken

    function takeFocus() {
        input.forceActiveFocus();
    }
    function syncFromModel() {
        if (input.text !== root.text)
            input.text = root.text;
    }

    implicitWidth: 240
    implicitHeight: input.implicitHeight
    onTextChanged: syncFromModel()
    Component.onCompleted: syncFromModel()

    Rectangle {
        objectName: root.objectName + "Outline"
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: root.isFocused ? Palette.appAccent
            : Qt.rgba(Palette.labelSecondary.r, Palette.labelSecondary.g, Palette.labelSecondary.b, 0.3)
    }
    TextField {
        id: input

        objectName: root.objectName + "Input"
        anchors.fill: parent
        leftPadding: 16
        rightPadding: 36
        topPadding: 12
        bottomPadding: 12
        background: null
        placeholderText: root.placeholder
        font: Typography.body
        color: Palette.labelPrimary
        selectByMouse: true
        enabled: !root.locked
        echoMode: root.isPasswordVisible ? TextInput.Normal : TextInput.Password
        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            | (root.isPasswordVisible ? Qt.ImhNone : Qt.ImhHiddenText)
        activeFocusOnTab: true
        Accessible.name: root.placeholder
        // Qt 6.4 hands assistive tools a masked field's text in clear: while masked, the
        // stand-in below speaks for the field.
        Accessible.ignored: !root.isPasswordVisible
        onTextEdited: {
            root.edited(text);
            root.syncFromModel();
        }
        onAccepted: root.accepted()
        onActiveFocusChanged: if (activeFocus) root.focusTaken()
    }
    Item {
        objectName: root.objectName + "Accessible"
        visible: !root.isPasswordVisible
        anchors.fill: input
        Accessible.role: Accessible.EditableText
        Accessible.name: root.placeholder
        Accessible.passwordEdit: true
        Accessible.editable: true
        Accessible.focusable: true
        Accessible.focused: input.activeFocus
    }
    PressableButton {
        id: eye

        objectName: root.objectName + "Eye"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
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
                color: Palette.labelSecondary
            }
        }
    }
}
