import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Controls

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The page's entry sheet: the content for the sheet's kind in a modal dialog. Return presses
// the enabled primary button, except a delete's; Escape cancels.
Dialog {
    id: dialog

    required property DictionaryEntrySheet sheet
    readonly property bool deleting: sheet !== null && (sheet.kind === DictionaryEntrySheet.DeleteVocabulary
                                                        || sheet.kind === DictionaryEntrySheet.DeleteReplacement)

    objectName: "entrySheet"
    modal: true
    visible: sheet !== null
    anchors.centerIn: Overlay.overlay
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onRejected: {
        if (sheet)
            sheet.cancel();
    }

    background: Rectangle {
        radius: 12
        color: PelkoPalette.windowBackground
        border.width: 1
        border.color: PelkoPalette.appBorder
    }
    Overlay.modal: Rectangle {
        color: PelkoPalette.appScrim
    }
    FocusReturn {
        popup: dialog
    }

    contentItem: Item {
        // The sheets' widths; long texts wrap within them.
        implicitWidth: !dialog.sheet ? 0
            : dialog.sheet.kind === DictionaryEntrySheet.Add ? 400
            : dialog.sheet.kind === DictionaryEntrySheet.EditReplacement ? 420 : 360
        implicitHeight: Math.max(loader.implicitHeight,
            !dialog.sheet || dialog.sheet.kind === DictionaryEntrySheet.Add ? 0 : dialog.deleting ? 128 : 120)

        Loader {
            id: loader

            anchors.fill: parent
            focus: true
            sourceComponent: !dialog.sheet ? null
                : dialog.sheet.kind === DictionaryEntrySheet.Add ? addSheet
                : dialog.sheet.kind === DictionaryEntrySheet.EditVocabulary ? editTerm
                : dialog.sheet.kind === DictionaryEntrySheet.EditReplacement ? editRule : deleteSheet

            // A delete is confirmed by its own button only: Return alone does nothing there.
            Keys.onReturnPressed: if (!dialog.deleting) dialog.sheet.primary()
            Keys.onEnterPressed: if (!dialog.deleting) dialog.sheet.primary()
        }
    }

    Component {
        id: addSheet

        AddToDictionarySheet {
            sheet: dialog.sheet
        }
    }
    Component {
        id: editTerm

        EditVocabularyTermSheet {
            sheet: dialog.sheet
        }
    }
    Component {
        id: editRule

        EditReplacementRuleSheet {
            sheet: dialog.sheet
        }
    }
    Component {
        id: deleteSheet

        DeleteDictionaryEntrySheet {
            sheet: dialog.sheet
        }
    }
}
