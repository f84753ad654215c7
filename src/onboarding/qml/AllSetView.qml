import Lirwen.Kit
import QtQuick

// The closing screen: "You're all set!" halfway down the room above the buttons; "Finish",
// and for guests "Sign up free". Return presses "Finish" unless something over the screen
// (the account sheet) takes the keys.
Item {
    id: allSet

    required property bool isGuest
    property bool offersAccount: true
    property bool acceptsReturn: true

    signal finish
    signal createAccount

    objectName: "allSetView"
    implicitWidth: 500
    implicitHeight: 500

    Text {
        objectName: "allSetTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        y: (buttons.y - height) / 2
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "You're all set!"
        textFormat: Text.PlainText
        font.family: Typography.family
        font.pixelSize: 32
        font.weight: Font.Bold
        color: PelkoPalette.labelPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Column {
        id: buttons

        x: 40
        width: parent.width - 80
        y: parent.height - 60 - height
        spacing: 20

        PrimaryBarButton {
            id: finishButton

            objectName: "finishButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(400, parent.width)
            text: "Finish"
            focus: true
            onClicked: allSet.finish()
        }
        PressableButton {
            id: signUp

            objectName: "signUpFreeButton"
            visible: allSet.isGuest && allSet.offersAccount
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Sign up free"
            focusRadius: 4
            onClicked: allSet.createAccount()

            contentItem: Text {
                text: signUp.text
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: Typography.bodySize
                font.weight: Font.DemiBold
                color: PelkoPalette.appAccent
            }
        }
    }
    // Return anywhere on the screen presses "Finish" (the default action); Space and Return on
    // a focused button press that button.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: allSet.visible && allSet.acceptsReturn && !signUp.activeFocus
        onActivated: finishButton.clicked()
    }
}
