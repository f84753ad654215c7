import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Controls

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// One past dictation as a card: source and date, the text (or what stands in for it), and
// the action bar that shows while the pointer is over the card or the keyboard is in it.
Rectangle {
    id: card

    required property DictationRowState row
    // The feedback sheet is presented by whoever hosts the card (a window-level sheet).
    signal feedbackRequested(DictationRowState row)
    // Delete was chosen from the keyboard: the list hands the keyboard on to a row left.
    signal deletedByKeyboard()

    // Shows the card as hovered without a pointer (the catalogue's hovered cases).
    property bool previewHovered: false
    readonly property bool isHovering: hover.hovered || previewHovered
    // One of the card's controls has the keyboard.
    readonly property bool keyboardInside: actionBar.activeFocus || retryLink.activeFocus
    readonly property bool lastControlFocused: more.activeFocus
    readonly property bool firstControlFocused: Window.activeFocusItem !== null
                                                && nextItemInFocusChain(true) === Window.activeFocusItem

    // The keyboard to the card's first control, or to its last.
    function focusEdge(first) {
        const target = first ? nextItemInFocusChain(true) : more
        if (target)
            target.forceActiveFocus(first ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }
    readonly property bool showsActionButtons: isHovering || keyboardInside
                                               // lirwen::DictationAudioPlayer is the audio library's, which has no QML module for qmllint.
                                               || (row.player !== null && row.player.isPlaying) // qmllint disable type
    // The card is a light surface in either appearance, so its text keeps the light labels.
    readonly property color primaryText: PelkoPalette.color("#000000", 0.85)
    readonly property color secondaryText: PelkoPalette.color("#000000", 0.5)

    objectName: "dictationCard"
    Accessible.role: Accessible.ListItem
    Accessible.name: row.textArea === "text" ? row.text : row.message
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: PelkoPalette.appCardBackground

    onIsHoveringChanged: row.hoverChanged(isHovering)
    // A reused card gets another row: its styled text is filled again, its text area shown at once.
    onRowChanged: {
        textArea.showRow()
        styled.refill()
    }
    // lirwen::DictationAudioPlayer is the audio library's, which has no QML module for qmllint.
    Component.onDestruction: if (row && row.player) row.player.stop() // qmllint disable type

    HoverHandler {
        id: hover
    }

    Column {
        id: column

        x: 12
        y: 12
        width: card.width - 24
        spacing: 10

        // Header: icon, source name, date.
        Item {
            width: parent.width
            implicitHeight: Math.max(16, names.implicitHeight, date.implicitHeight)

            SourceIconView {
                id: icon

                objectName: "sourceIcon"
                size: 16
                hasSource: card.row.hasIconSource
                appBundleId: card.row.iconAppBundleId
                host: card.row.iconHost
                iconCache: card.row.iconCache
            }
            Column {
                id: names

                anchors.left: icon.right
                anchors.leftMargin: 8
                anchors.right: date.left
                anchors.rightMargin: 8
                spacing: 2

                Text {
                    objectName: "siteName"
                    width: parent.width
                    visible: card.row.siteName.length > 0
                    text: card.row.siteName
                    textFormat: Text.PlainText
                    font.family: Typography.family
                    font.pixelSize: Typography.subheadlineSize
                    font.weight: Font.DemiBold
                    color: card.primaryText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                Text {
                    objectName: "appName"
                    width: parent.width
                    visible: card.row.appName.length > 0
                    text: card.row.appName
                    textFormat: Text.PlainText
                    font.family: Typography.family
                    font.pixelSize: card.row.siteName.length > 0 ? Typography.captionSize : Typography.subheadlineSize
                    font.weight: card.row.siteName.length > 0 ? Font.Normal : Font.DemiBold
                    color: card.row.siteName.length > 0 ? card.secondaryText : card.primaryText
                    wrapMode: Text.Wrap
                }
            }
            Text {
                id: date

                objectName: "dateText"
                anchors.right: parent.right
                text: card.row.dateText
                textFormat: Text.PlainText
                font: Typography.caption
                color: card.secondaryText
                horizontalAlignment: Text.AlignRight
                maximumLineCount: 1
            }
        }

        // The text area. Within one row a change of what it shows, and of the display mode,
        // fades the old out and the new in (ease-in-out, 0.35 s); the interrupted-processing
        // message comes and goes at once.
        Item {
            id: textArea

            // What is shown: the variant, the text with its mode; and what is fading out.
            property string shownKey
            property string leavingKey
            property DictationRowState shownRow: null
            property bool entersFading: false
            property real faded: 1
            // The text shown, kept for its fade when it is replaced.
            property string shownPlainText
            property bool heldStyled: false

            function keyOf(row) {
                if (row.textArea === "text")
                    return "text-" + row.displayMode
                if (row.textArea === "message" && !row.showsCopy)
                    return "interrupted" // only a failed item offers no copy
                return row.textArea === "noSpeech" ? "message" : row.textArea
            }
            // Before a change the card makes itself: the styled text as it is, for its fade.
            function holdLeaving() {
                if (shownKey.startsWith("text-") && card.row.hasConnectedContext) {
                    card.row.applyStyledText(leavingText.textDocument, card.primaryText, card.secondaryText)
                    heldStyled = true
                }
            }
            function showRow() {
                const key = keyOf(card.row)
                if (card.row === shownRow && key === shownKey)
                    return
                const sameRow = card.row === shownRow
                let leaving = sameRow && shownKey !== "interrupted" ? shownKey : ""
                if (leaving.startsWith("text-")) {
                    if (!card.row.hasConnectedContext)
                        leavingText.text = shownPlainText
                    else if (!heldStyled)
                        leaving = ""
                }
                fade.stop()
                leavingKey = leaving
                shownKey = key
                shownRow = card.row
                shownPlainText = key.startsWith("text-") && !card.row.hasConnectedContext ? card.row.text : ""
                entersFading = sameRow && key !== "interrupted"
                faded = entersFading || leaving !== "" ? 0 : 1
                if (faded === 0)
                    fade.start()
            }
            function opacityOf(keys) {
                if (keys.indexOf(shownKey) >= 0)
                    return entersFading ? faded : 1
                return keys.indexOf(leavingKey) >= 0 ? 1 - faded : 0
            }

            objectName: "textArea"
            width: parent.width
            clip: fade.running
            Component.onCompleted: showRow()
            implicitHeight: {
                switch (card.row.textArea) {
                case "progress": return progress.implicitHeight
                case "text": return card.row.hasConnectedContext ? styled.implicitHeight : plain.implicitHeight
                default: return messageLine.implicitHeight
                }
            }

            Row {
                id: progress

                objectName: "progressLine"
                opacity: textArea.opacityOf(["progress"])
                visible: opacity > 0
                spacing: 8

                CircularLoadingView {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 14
                    lineWidth: 2
                    color: card.secondaryText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.row.message
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: card.secondaryText
                }
            }
            Row {
                id: messageLine

                objectName: "messageLine"
                opacity: textArea.opacityOf(["message", "interrupted"])
                visible: opacity > 0
                width: parent.width

                Text {
                    id: messageText

                    text: card.row.message + (card.row.retryOffered && card.row.textArea === "message" ? " " : "")
                    textFormat: Text.PlainText
                    font: Typography.body
                    color: card.secondaryText
                }
                Text {
                    id: retryLink

                    readonly property bool visualFocus: activeFocus

                    objectName: "retryLink"
                    visible: card.row.retryOffered && card.row.textArea === "message"
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: card.row.retryOfferedAction()
                    Keys.onSpacePressed: card.row.retryOfferedAction()
                    Keys.onReturnPressed: card.row.retryOfferedAction()
                    Keys.onEnterPressed: card.row.retryOfferedAction()
                    text: "Retry?"
                    textFormat: Text.PlainText
                    font.family: Typography.family
                    font.pixelSize: Typography.bodySize
                    font.underline: true
                    color: card.secondaryText

                    TapHandler {
                        onTapped: card.row.retryOfferedAction()
                    }
                    HoverCursor {}
                    FocusRing {
                        cornerRadius: 4
                    }
                }
            }
            TextEdit {
                id: plain

                objectName: "dictationText"
                visible: card.row.textArea === "text" && !card.row.hasConnectedContext && opacity > 0
                opacity: textArea.shownKey.startsWith("text-") ? (textArea.entersFading ? textArea.faded : 1) : 0
                width: parent.width
                text: visible ? card.row.text : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: Typography.body
                color: card.primaryText
                selectionColor: PelkoPalette.appAccentSoft
                selectedTextColor: card.primaryText
            }
            TextEdit {
                id: styled

                objectName: "styledText"
                visible: card.row.textArea === "text" && card.row.hasConnectedContext && opacity > 0
                opacity: textArea.shownKey.startsWith("text-") ? (textArea.entersFading ? textArea.faded : 1) : 0
                width: parent.width
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: Typography.body
                color: card.primaryText
                selectionColor: PelkoPalette.appAccentSoft
                selectedTextColor: card.primaryText

                function refill() {
                    if (visible)
                        card.row.applyStyledText(textDocument, card.primaryText, card.secondaryText)
                }
                Component.onCompleted: refill()
                onVisibleChanged: refill()
                Connections {
                    target: card.row
                    function onPresentationChanged() {
                        textArea.showRow()
                        styled.refill()
                    }
                }
                Connections {
                    target: Theme
                    function onDarkChanged() { styled.refill() }
                    ignoreUnknownSignals: true
                }
            }
            // The text being replaced, fading out.
            TextEdit {
                id: leavingText

                objectName: "leavingText"
                width: parent.width
                opacity: textArea.leavingKey.startsWith("text-") ? 1 - textArea.faded : 0
                visible: opacity > 0
                Accessible.ignored: true
                textFormat: TextEdit.PlainText
                readOnly: true
                wrapMode: TextEdit.Wrap
                font: Typography.body
                color: card.primaryText
            }
            NumberAnimation {
                id: fade

                target: textArea
                property: "faded"
                from: 0
                to: 1
                duration: 350
                easing.type: Easing.BezierSpline
                easing.bezierCurve: Motion.easeInOut
                onFinished: {
                    textArea.leavingKey = ""
                    textArea.heldStyled = false
                    leavingText.text = ""
                }
            }
        }

        // The action bar. Its controls are always there, so Tab and the accessibility bus reach
        // them; they show while the card is hovered or one of them has the keyboard.
        FocusScope {
            id: actionBar

            objectName: "actionBar"
            width: parent.width
            implicitHeight: 26

            DisplayModeSwitch {
                objectName: "displayModeSwitch"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.row.showsModeSwitch
                mode: card.row.displayMode
                opacity: card.isHovering || card.keyboardInside ? 1 : 0
                onSelected: mode => {
                    textArea.holdLeaving()
                    card.row.selectDisplayMode(mode)
                }

                Behavior on opacity {
                    NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
                }
            }
            Row {
                objectName: "actionButtons"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                opacity: card.showsActionButtons ? 1 : 0

                Behavior on opacity {
                    NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
                }

                RowActionButton {
                    objectName: "playButton"
                    // lirwen::DictationAudioPlayer is the audio library's, which has no QML module for qmllint.
                    visible: card.row.player !== null && !card.row.player.loadFailed // qmllint disable type
                    // lirwen::DictationAudioPlayer is the audio library's, which has no QML module for qmllint.
                    symbol: card.row.player !== null && card.row.player.isPlaying ? "pause" : "play" // qmllint disable type
                    // lirwen::DictationAudioPlayer is the audio library's, which has no QML module for qmllint.
                    tooltip: card.row.player !== null && card.row.player.isPlaying ? "Pause" : "Play" // qmllint disable type
                    accessibleName: tooltip + " dictation"
                    onClicked: card.row.togglePlayback()
                }
                RowActionButton {
                    objectName: "copyButton"
                    visible: card.row.showsCopy
                    symbol: card.row.didCopy ? "checkmark" : "doc.on.doc"
                    tooltip: card.row.didCopy ? "Copied" : "Copy"
                    accessibleName: card.row.didCopy ? "Dictation copied" : "Copy dictation"
                    onClicked: card.row.copyDisplayedText()
                }
                RowActionButton {
                    objectName: "feedbackButton"
                    symbol: "flag"
                    tooltip: "Send feedback"
                    accessibleName: "Send feedback on dictation"
                    onClicked: {
                        card.row.openFeedbackSheet()
                        card.feedbackRequested(card.row)
                    }
                }
                RowActionButton {
                    id: more

                    objectName: "moreButton"
                    symbol: "ellipsis"
                    tooltip: "More options"
                    accessibleName: "More options for dictation"
                    Accessible.role: Accessible.ButtonMenu
                    onClicked: {
                        moreMenu.byKeyboard = activeFocus
                        moreMenu.active = true
                        // Loader.item is a QObject to qmllint: the loaded view's type is known only at run time.
                        moreMenu.item.popup(more, 0, more.height + 4) // qmllint disable type
                    }
                    Keys.onDownPressed: clicked()

                    // Made on the first opening: most cards never open it.
                    Loader {
                        id: moreMenu

                        property bool byKeyboard: false

                        active: false
                        sourceComponent: PopupMenu {
                            objectName: "moreMenu"

                            // The keyboard goes back to the button unless the row went with it.
                            onClosed: {
                                const now = more.Window.activeFocusItem;
                                if (more.visible && (!now || !now.activeFocusOnTab))
                                    more.forceActiveFocus(Qt.OtherFocusReason);
                            }

                            PopupMenuItem {
                                text: "Retry"
                                enabled: card.row.audioAvailable && !card.row.viewModel.isRetrying
                                ToolTip.visible: hovered
                                ToolTip.text: card.row.audioAvailable
                                    ? "Retry dictation from the saved audio"
                                    : "Not possible because audio file has been deleted"
                                onTriggered: {
                                    textArea.holdLeaving()
                                    card.row.viewModel.retryDictation()
                                }
                            }
                            PopupMenuItem {
                                text: "Open audio file"
                                visible: card.row.audioAvailable
                                height: visible ? implicitHeight : 0
                                enabled: card.row.audioAvailable
                                ToolTip.visible: hovered
                                ToolTip.text: card.row.audioAvailable
                                    ? "Open audio file in the file manager"
                                    : "Not possible because audio file has been deleted"
                                onTriggered: card.row.revealAudioFile()
                            }
                            PopupMenuItem {
                                text: "Delete"
                                tint: PelkoPalette.systemRed
                                onTriggered: {
                                    if (moreMenu.byKeyboard)
                                        card.deletedByKeyboard()
                                    card.row.deleteDictation()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
