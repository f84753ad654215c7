import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The quick-fix status panel's content: the changes card when there is a diff, else the pill;
// bottom-centred, inset by 20. A new changesID builds a new card with a fresh countdown.
Item {
    id: root

    required property QuickFixStatusModel model
    // The panel: dismiss() and pillHoverChanged(bool).
    required property var panel

    width: 400
    height: 240

    Item {
        id: area

        x: 20
        y: 20
        width: root.width - 40
        height: root.height - 40

        Loader {
            id: cardLoader

            objectName: "changesCardLoader"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            active: root.model.hasChanges
            opacity: root.model.isDismissing ? 0 : 1
            sourceComponent: changesCard

            Behavior on opacity {
                NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
            }
        }

        QuickFixStatusView {
            objectName: "statusPill"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            visible: !root.model.hasChanges
            message: root.model.message
            isBusy: root.model.isBusy
            isDismissing: root.model.isDismissing
            showsChangesHint: root.model.isTappable
            animated: root.model.animatesChange
            dismissOpacity: root.model.dismissOpacity
            onTapped: root.model.tap()
            onHoverChanged: hovering => root.panel.pillHoverChanged(hovering)
        }
    }

    Connections {
        target: root.model
        // A new card for every diff shown, also for the same diff again.
        function onChangesIDChanged() {
            if (root.model.hasChanges) {
                cardLoader.active = false;
                cardLoader.active = Qt.binding(() => root.model.hasChanges);
            }
        }
    }

    Component {
        id: changesCard

        QuickFixChangesCard {
            changesText: root.model.changesText
            offeredWidth: area.width
            onDismiss: root.panel.dismiss()
        }
    }
}
