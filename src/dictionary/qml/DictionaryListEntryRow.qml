import Lirwen.Kit
import QtQuick
import QtQuick.Layouts

// One line of the dictionary list: the term (with the learned badge) or the rule, and the
// Edit and Delete buttons that appear while the row is hovered or one of them has the
// keyboard (Tab reaches them always, and the accessibility bus lists them).
Rectangle {
    id: row

    required property string rowId
    required property bool isVocabulary
    required property string term
    required property string from
    required property string to
    required property bool learnedAutomatically
    readonly property bool hovered: hover.hovered
    readonly property bool actionsShown: hovered || editButton.activeFocus || deleteButton.activeFocus
    // What the buttons act on, in their accessible names.
    readonly property string entryName: isVocabulary ? term : from + " to " + to

    signal editRequested(string rowId)
    signal deleteRequested(string rowId)

    implicitHeight: content.implicitHeight + 32
    color: hovered ? "#f5f5f5" : "#ffffff"

    Behavior on color {
        ColorAnimation {
            duration: 150
            easing.type: Easing.InOutQuad
        }
    }

    HoverHandler {
        id: hover
    }

    RowLayout {
        id: content

        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 10

        Item {
            id: entryContent

            Layout.fillWidth: true
            implicitHeight: Math.max(termText.implicitHeight, fromText.implicitHeight)

            Row {
                visible: row.isVocabulary
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Text {
                    id: termText

                    objectName: "termText"
                    width: Math.min(implicitWidth, entryContent.width - (badge.visible ? badge.width + 6 : 0))
                    text: row.term
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: PelkoPalette.labelPrimary
                    font: Typography.body
                }
                SymbolIcon {
                    id: badge

                    objectName: "learnedBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.learnedAutomatically
                    name: "sparkles"
                    pixelSize: 15
                    color: PelkoPalette.systemYellow
                    Accessible.name: "Learned automatically"
                    HoverTooltip.text: "Learned automatically from your edits"
                }
            }

            Row {
                visible: !row.isVocabulary
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                Text {
                    id: fromText

                    objectName: "fromText"
                    width: Math.min(implicitWidth, (entryContent.width - arrow.width - 16) / 2)
                    text: row.from.length > 0 ? row.from : "\u2014"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: PelkoPalette.labelPrimary
                    font: Typography.body
                }
                SymbolIcon {
                    id: arrow

                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.right"
                    pixelSize: Typography.captionSize + 2
                    color: PelkoPalette.labelSecondary
                }
                Text {
                    objectName: "toText"
                    width: Math.min(implicitWidth, entryContent.width - fromText.width - arrow.width - 16)
                    text: row.to.length > 0 ? row.to : "\u2014"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: PelkoPalette.labelPrimary
                    font: Typography.body
                }
            }
        }

        Row {
            id: actions

            objectName: "rowActions"
            spacing: 20
            opacity: row.actionsShown ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.InOutQuad
                }
            }

            DictionaryIconButton {
                id: editButton

                objectName: "editButton"
                symbol: "pencil"
                tooltip: "Edit"
                Accessible.name: "Edit " + row.entryName
                onClicked: row.editRequested(row.rowId)
            }
            DictionaryIconButton {
                id: deleteButton

                objectName: "deleteButton"
                symbol: "trash"
                tooltip: "Delete"
                Accessible.name: "Delete " + row.entryName
                onClicked: row.deleteRequested(row.rowId)
            }
        }
    }
}
