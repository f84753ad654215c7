import Lirwen.Kit
import Lirwen.Ui
import QtQuick

Rectangle {
    id: stage

    required property ActivityCalendarModel model

    color: PelkoPalette.appSurface

    ActivityCalendarView {
        x: 20
        y: 20
        model: stage.model
    }
}
