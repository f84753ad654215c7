import Lirwen.Kit
import QtQuick
import QtQuick.Templates as T

// A pull-down menu in the program's popup style; its entries are PopupMenuItems.
T.Menu {
    id: menu

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
        contentHeight + topPadding + bottomPadding)
    // Kept inside the window, as the popovers are.
    margins: 8
    padding: 5
    overlap: 0

    delegate: PopupMenuItem {}
    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window ? contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: menu.currentIndex
    }
    background: PopupChrome {
        implicitWidth: 200
        implicitHeight: 32
    }
}
