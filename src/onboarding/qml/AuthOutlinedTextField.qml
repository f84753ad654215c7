import Lirwen.Kit
import QtQuick
import QtQuick.Controls

// An outlined one-line field. The text is the screen's (a model property): each edit is
// handed up, and the field then shows what the model kept (the address model trims and
// lower-cases). The outline follows isFocused as the screen passes it. The password field
// builds on it.
Item {
    id: root

    required property string placeholder
    property string text
    property bool isFocused: false
    property bool locked: false
    property int hints: Qt.ImhNone
    property int echoMode: TextInput.Normal
    // Room on the trailing edge for a button laid over the field.
    property real trailingPadding: 16
    // True where a stand-in speaks for the field to assistive tools.
    property bool hiddenFromAccessibility: false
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
    // Locking the field during a submit takes its caret away; a failed submit gives it back.
    onLockedChanged: if (!locked && isFocused) takeFocus()

    Rectangle {
        objectName: root.objectName + "Outline"
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        // The screen's focus, shown while the caret is really here: Tab on to a button takes
        // the outline along (an inactive window keeps it, as its caret comes back).
        border.color: root.isFocused && (input.activeFocus || !root.Window.active) ? PelkoPalette.appAccent
            : Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.3)
    }
    TextField {
        id: input

        objectName: root.objectName + "Input"
        anchors.fill: parent
        leftPadding: 16
        rightPadding: root.trailingPadding
        topPadding: 12
        bottomPadding: 12
        background: null
        placeholderText: root.placeholder
        font: Typography.body
        color: PelkoPalette.labelPrimary
        selectByMouse: true
        enabled: !root.locked
        echoMode: root.echoMode
        inputMethodHints: root.hints
        activeFocusOnTab: true
        Accessible.name: root.placeholder
        Accessible.ignored: root.hiddenFromAccessibility
        onTextEdited: {
            root.edited(text);
            root.syncFromModel();
        }
        onAccepted: root.accepted()
        onActiveFocusChanged: if (activeFocus) root.focusTaken()
    }
}
