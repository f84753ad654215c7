import Lirwen.Kit
import Lirwen.Ui
import QtQuick

// The feedback sheet over a history card.
Rectangle {
    id: stage

    required property DictationRowState row

    color: PelkoPalette.appSurface

    DictationRowView {
        x: 16
        y: 16
        width: stage.width - 32
        row: stage.row
    }
    DictationFeedbackSheet {
        sheet: stage.row.feedback
    }
}
