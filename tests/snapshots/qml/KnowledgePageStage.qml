import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick

Item {
    id: stage

    required property KnowledgePageViewModel viewModel

    KnowledgePage {
        anchors.fill: parent
        viewModel: stage.viewModel
    }
    TooltipHost {}
}
