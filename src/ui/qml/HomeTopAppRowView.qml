import Lirwen.Kit
import QtQuick

// One of the home page's top sources.
TopSourceRowView {
    horizontalPadding: 0
    verticalPadding: 8
    spacing: 8
    iconColumnWidth: 24
}
