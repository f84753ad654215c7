pragma ComponentBehavior: Bound
import Lirwen.Assistant
import Lirwen.Kit
import QtQuick

// An action waiting for the user: what the tool will do, its arguments (editable To, Subject
// and Body for an e-mail send) and Cancel / Approve. The decisions act only while the approval
// is pending and no answer loads.
Rectangle {
    id: cardView

    required property ToolApprovalCardModel card

    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: Qt.rgba(1, 1, 1, 0.10)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Column {
        id: column

        x: 12
        y: 12
        width: cardView.width - 24
        spacing: 10

        // Header: symbol, title, status badge.
        Item {
            width: parent.width
            height: Math.max(headerSymbol.height, titleText.implicitHeight, badge.implicitHeight)

            SymbolIcon {
                id: headerSymbol

                objectName: "cardSymbol"
                anchors.verticalCenter: parent.verticalCenter
                name: cardView.card.systemImage
                pixelSize: 15
                color: PelkoPalette.systemOrange
            }
            Text {
                id: titleText

                objectName: "cardTitle"
                anchors.left: headerSymbol.right
                anchors.leftMargin: 8
                anchors.right: badge.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: cardView.card.title
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "white"
                font.family: Typography.family
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Row {
                id: badge

                objectName: "cardBadge"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4

                readonly property color tint: cardView.card.status === "approved" ? PelkoPalette.systemGreen : Qt.rgba(1, 1, 1, 0.75)

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: cardView.card.status !== "pending"
                    name: cardView.card.status === "approved" ? "checkmark.circle.fill" : "xmark.circle.fill"
                    pixelSize: 11
                    color: badge.tint
                }
                Text {
                    objectName: "cardBadgeText"
                    text: cardView.card.status === "pending" ? "Review required"
                        : cardView.card.status === "approved" ? "Approved" : "Cancelled"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    color: badge.tint
                    font: Typography.caption2
                }
            }
        }

        // The e-mail's editable fields.
        Column {
            objectName: "emailFields"
            width: parent.width
            spacing: 10
            visible: cardView.card.isEmailSend

            ToolApprovalField {
                id: toField

                objectName: "toField"
                width: parent.width
                label: "To"
                text: cardView.card.recipients
                enabled: cardView.card.isEditable
                onEdited: value => cardView.card.recipients = value
                onAccepted: cardView.card.approve()
            }
            ToolApprovalField {
                id: subjectField

                objectName: "subjectField"
                width: parent.width
                label: "Subject"
                text: cardView.card.subject
                enabled: cardView.card.isEditable
                onEdited: value => cardView.card.subject = value
                onAccepted: cardView.card.approve()
            }
            Column {
                width: parent.width
                spacing: 4

                Text {
                    text: "Body"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.65)
                    font: Typography.caption
                }
                Rectangle {
                    width: parent.width
                    height: Math.max(130, bodyEdit.implicitHeight + 14)
                    radius: 8
                    color: Qt.rgba(1, 1, 1, 0.08)

                    TextEdit {
                        id: bodyEdit

                        objectName: "bodyField"
                        x: 10
                        y: 7
                        width: parent.width - 20
                        enabled: cardView.card.isEditable
                        text: cardView.card.bodyText
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Body"
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        selectByMouse: true
                        activeFocusOnTab: true
                        color: "white"
                        font.pixelSize: 12
                        onTextChanged: if (text !== cardView.card.bodyText) cardView.card.bodyText = text
                        // Tab moves on instead of typing a tab.
                        Keys.onTabPressed: event => {
                            toField.input.forceActiveFocus(Qt.TabFocusReason);
                            event.accepted = true;
                        }
                    }
                }
            }
        }

        // Other tools: the argument rows.
        Rectangle {
            objectName: "argumentRows"
            width: parent.width
            height: argumentColumn.implicitHeight + 20
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.08)
            visible: !cardView.card.isEmailSend && cardView.card.arguments.length > 0

            Column {
                id: argumentColumn

                x: 10
                y: 10
                width: parent.width - 20
                spacing: 6

                Repeater {
                    model: cardView.card.arguments

                    Row {
                        id: argument

                        required property var modelData
                        required property int index

                        objectName: "argumentRow" + index
                        width: argumentColumn.width
                        spacing: 8

                        Text {
                            width: 88
                            text: argument.modelData.label
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Qt.rgba(1, 1, 1, 0.65)
                            font: Typography.caption
                        }
                        TextEdit {
                            width: parent.width - 96
                            readOnly: true
                            selectByMouse: true
                            text: argument.modelData.value
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            color: "white"
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }

        // Neither: the raw input.
        Text {
            objectName: "rawInput"
            width: parent.width
            visible: !cardView.card.isEmailSend && cardView.card.arguments.length === 0
            text: cardView.card.rawInput
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            maximumLineCount: 4
            elide: Text.ElideRight
            color: Qt.rgba(1, 1, 1, 0.85)
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 11
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            ToolApprovalButton {
                objectName: "cancelButton"
                title: "Cancel"
                enabled: cardView.card.canDecide
                onClicked: cardView.card.deny()
            }
            ToolApprovalButton {
                objectName: "approveButton"
                title: "Approve"
                isDefault: true
                enabled: cardView.card.canDecide
                onClicked: cardView.card.approve()
            }
        }
    }
}
