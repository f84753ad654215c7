import Lirwen.Kit
import QtQuick

// The known address under its caption "Email": it can be neither edited nor focused.
Column {
    id: field

    required property string email

    spacing: 6

    Text {
        text: "Email"
        textFormat: Text.PlainText
        font: Typography.caption
        color: PelkoPalette.labelSecondary
    }
    Rectangle {
        objectName: "emailDisplayBox"
        width: field.width
        height: address.implicitHeight + 24
        radius: 10
        color: Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.05)
        border.width: 1
        border.color: Qt.rgba(PelkoPalette.labelSecondary.r, PelkoPalette.labelSecondary.g, PelkoPalette.labelSecondary.b, 0.2)

        Text {
            id: address

            objectName: "emailDisplayText"
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            text: field.email
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Typography.body
            color: Qt.rgba(PelkoPalette.labelPrimary.r, PelkoPalette.labelPrimary.g, PelkoPalette.labelPrimary.b, 0.5)
            Accessible.role: Accessible.StaticText
            Accessible.name: "Email " + field.email
        }
        HoverHandler {
            cursorShape: Qt.ForbiddenCursor
        }
    }
}
