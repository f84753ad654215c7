import Lirwen.Panel
import Lirwen.Kit
import QtQuick

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The panel's whole content: the capsule or one card, at the bottom of a 200-point area
// padded by 20 on every side. A new identity makes a new card (a fresh countdown); the same
// kind otherwise updates the card on screen.
Item {
    id: root

    required property RecordingPanelRootModel model

    readonly property real contentWidth: width - 40

    width: 400
    height: 240

    function componentFor(kind) {
        switch (kind) {
        case RecordingPanelRootModel.Fallback: return fallbackCard;
        case RecordingPanelRootModel.OfflineNotice: return offlinePill;
        case RecordingPanelRootModel.Error: return errorBanner;
        case RecordingPanelRootModel.UpdateRequired: return updateBanner;
        case RecordingPanelRootModel.VocabularyLearned: return learnedBanner;
        case RecordingPanelRootModel.MicrophoneNoSignal: return microphoneBanner;
        case RecordingPanelRootModel.ProcessingFailed: return failedCard;
        default: return capsuleView;
        }
    }

    function reload() {
        loader.sourceComponent = null;
        loader.sourceComponent = componentFor(model.contentKind);
        if (model.animated)
            appear.restart();
        else
            appear.complete();
    }

    Component.onCompleted: reload()

    Connections {
        target: root.model
        function onCardGenerationChanged() { root.reload(); }
    }

    Item {
        id: area

        objectName: "contentArea"
        x: 20
        y: 20
        width: root.width - 40
        height: 200

        Loader {
            id: loader

            objectName: "content"
            anchors.horizontalCenter: parent.horizontalCenter
            y: area.height - height + offset
            property real offset: 0
        }
    }

    ParallelAnimation {
        id: appear

        readonly property real startOffset: root.model.transition === RecordingPanelRootModel.SlideDown ? -10
            : root.model.transition === RecordingPanelRootModel.MoveFromTop ? -area.height : 0

        NumberAnimation { target: loader; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.InOutQuad }
        NumberAnimation { target: loader; property: "offset"; from: appear.startOffset; to: 0; duration: 300; easing.type: Easing.InOutQuad }
    }

    Component {
        id: capsuleView

        RecordingPanelView {
            model: root.model
        }
    }
    Component {
        id: fallbackCard

        TranscriptFallbackView {
            transcript: root.model.text
            accessibleLabel: root.model.fallbackAccessibleLabel
            offeredWidth: root.contentWidth
            onDismiss: root.model.dismiss()
        }
    }
    Component {
        id: offlinePill

        OfflineNoticePillView {
            offeredWidth: root.contentWidth
            width: implicitWidth
            onDismiss: root.model.dismiss()
        }
    }
    Component {
        id: errorBanner

        RecordingPanelErrorBanner {
            message: root.model.text
            isHoldDownHint: root.model.isHoldDownHint
            offeredWidth: root.contentWidth
            onDismiss: root.model.dismiss()
        }
    }
    Component {
        id: updateBanner

        AppUpdateRequiredRecordingBanner {
            offeredWidth: root.contentWidth
            onUpdate: root.model.update()
            onDismiss: root.model.dismiss()
        }
    }
    Component {
        id: learnedBanner

        VocabularyLearnedBannerView {
            title: root.model.learnedTitle
            message: root.model.learnedMessage
            offeredWidth: root.contentWidth
            onUndo: root.model.undo()
            onDismiss: root.model.dismiss()
        }
    }
    Component {
        id: failedCard

        ProcessingFailedPanelView {
            viewModel: root.model.failedCard
            offeredWidth: root.contentWidth
        }
    }
    Component {
        id: microphoneBanner

        MicrophoneNoSignalBannerView {
            message: root.model.microphoneMessage
            offeredWidth: root.contentWidth
            onSelectMicrophone: root.model.selectMicrophone()
            onDismiss: root.model.dismiss()
        }
    }
}
