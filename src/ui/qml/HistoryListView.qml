pragma ComponentBehavior: Bound
import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Controls

// The history list tab: the search box, the two menus and the way to the statistics, the
// privacy notice until it is closed, the hairline once the list is scrolled, and the rows or the empty state.
Item {
    id: view

    required property HistoryListModel model
    // The dashboard's pieces, handed in by the main window.
    required property Component pillChrome
    required property Component privacyCallout
    property alias list: list
    property alias statisticsButton: statisticsButton
    signal statisticsRequested

    readonly property bool isListScrolled: list.contentY - list.originY > 0.5
    // The row to give the keyboard to once a row deleted from the keyboard has gone.
    property int focusAfterDelete: -1

    // The keyboard to the first (or last) control of the row at `index`, scrolled into view;
    // false when there is no such row.
    function focusRow(index, first) {
        if (index < 0 || index >= list.count)
            return false
        list.positionViewAtIndex(index, ListView.Contain)
        const delegate = list.itemAtIndex(index)
        if (!delegate)
            return false
        delegate.card.focusEdge(first)
        return true
    }

    Column {
        id: controls

        width: parent.width
        spacing: 0

        Row {
            id: controlsRow

            x: 24
            width: parent.width - 48
            spacing: 8

            Rectangle {
                objectName: "searchBox"
                width: controlsRow.width - filterMenu.width - sortMenu.width - statisticsButton.width - 24
                height: 36
                radius: 10
                color: "#ffffff"
                border.width: 1
                border.color: PelkoPalette.appBorder

                FocusRing {
                    control: search
                    cornerRadius: 10
                }
                Row {
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    spacing: 10

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        pixelSize: 15
                        color: PelkoPalette.labelSecondary
                    }
                    TextInput {
                        id: search

                        // The kit's ring around the box while the field has the keyboard.
                        readonly property bool visualFocus: activeFocus

                        objectName: "searchInput"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 25
                        text: view.model.searchText
                        font: Typography.body
                        color: PelkoPalette.labelPrimary
                        clip: true
                        selectByMouse: true
                        activeFocusOnTab: true
                        Accessible.name: "Search dictations"
                        onTextEdited: view.model.searchText = text

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: search.text.length === 0
                            text: "Search dictations"
                            textFormat: Text.PlainText
                            color: PelkoPalette.labelTertiary
                            font: search.font
                        }
                    }
                }
            }
            HistoryMenuPill {
                id: filterMenu

                objectName: "filterMenu"
                chrome: view.pillChrome
                symbol: "line.3.horizontal.decrease"
                label: view.model.filterLabel
                tooltip: "Filter by app or website"
                Accessible.name: "Filter by app"
                entries: view.model.filterEntries
                onChosen: key => view.model.selectedSourceFilterKey = key
            }
            HistoryMenuPill {
                id: sortMenu

                objectName: "sortMenu"
                chrome: view.pillChrome
                symbol: "arrow.up.arrow.down"
                label: view.model.sortLabel
                tooltip: "Sort dictations"
                Accessible.name: "Sort dictations"
                entries: view.model.sortEntries
                onChosen: key => view.model.setSortOrder(key)
            }
            DashboardPillButton {
                id: statisticsButton

                objectName: "statisticsButton"
                title: "Statistics"
                systemImage: "calendar"
                onClicked: view.statisticsRequested()
            }
        }
        // Closing the notice fades it and moves it up while its space closes, with the spring.
        Item {
            id: calloutSlot

            readonly property bool shown: !view.model.privacyCalloutDismissed
            readonly property var spring: Motion.spring(0.5, 0.85)

            objectName: "privacyCalloutSlot"
            width: parent.width
            height: shown ? callout.implicitHeight + 20 : 0
            visible: height > 0
            clip: true

            Behavior on height {
                NumberAnimation {
                    duration: calloutSlot.spring.duration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: calloutSlot.spring.bezierCurve
                }
            }

            Loader {
                id: callout

                x: 24
                y: calloutSlot.shown ? 12 : 12 - implicitHeight
                width: parent.width - 48
                opacity: calloutSlot.shown ? 1 : 0
                sourceComponent: view.privacyCallout
                // Loader.item is a QObject to qmllint: the loaded view's type is known only at run time.
                onLoaded: item.dismissed.connect(view.model.dismissPrivacyCallout) // qmllint disable type

                Behavior on y {
                    NumberAnimation {
                        duration: calloutSlot.spring.duration
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: calloutSlot.spring.bezierCurve
                    }
                }
                Behavior on opacity {
                    NumberAnimation {
                        duration: calloutSlot.spring.duration
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: calloutSlot.spring.bezierCurve
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: 9

            Rectangle {
                objectName: "hairline"
                y: 8
                width: parent.width
                height: 1
                color: PelkoPalette.separator
                opacity: view.isListScrolled ? 1 : 0
                Accessible.ignored: !view.isListScrolled

                Behavior on opacity {
                    NumberAnimation { duration: 300; easing.type: Easing.OutQuad }
                }
            }
        }
    }

    ListView {
        id: list

        objectName: "historyList"
        anchors.top: controls.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        model: view.model
        // Scrolling re-binds pooled rows instead of making new ones.
        reuseItems: true
        cacheBuffer: 400
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Connections {
            target: view.model
            function onControlIdentityChanged() { list.positionViewAtBeginning() }
        }
        onCountChanged: {
            if (view.focusAfterDelete < 0)
                return
            const index = Math.min(view.focusAfterDelete, count - 1)
            view.focusAfterDelete = -1
            // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
            Qt.callLater(() => { // qmllint disable type
                if (!view.focusRow(index, true))
                    search.forceActiveFocus(Qt.TabFocusReason)
            })
        }

        delegate: Item {
            id: delegate

            required property int index
            property alias card: card
            // Each delegate makes a row state for the record it shows; a row inserted above
            // moves the index and keeps the state.
            readonly property DictationRowState row: view.model.makeRow(index, delegate)

            // A pooled delegate is only culled from drawing: hidden, it leaves the accessibility
            // bus too (a deleted row stayed there as a ghost).
            ListView.onPooled: {
                // lirwen::DictationAudioPlayer is the audio library's, which has no QML module for qmllint.
                if (row && row.player) // qmllint disable type
                    row.player.stop()
                visible = false
            }
            ListView.onReused: visible = true

            width: list.width
            height: card.implicitHeight + 16
            // Tab goes on in the list's order: pooled delegates do not keep it in their items'.
            Keys.onTabPressed: event => event.accepted = card.lastControlFocused && view.focusRow(index + 1, true)
            Keys.onBacktabPressed: event => event.accepted = card.firstControlFocused && view.focusRow(index - 1, false)

            // Lined up with the search row above.
            DictationRowView {
                id: card

                x: 24
                y: 8
                width: parent.width - 48
                row: delegate.row
                onFeedbackRequested: row => sheet.sheet = row.feedback
                onDeletedByKeyboard: view.focusAfterDelete = delegate.index
                onKeyboardInsideChanged: if (keyboardInside) list.positionViewAtIndex(delegate.index, ListView.Contain)
            }
        }
    }

    Item {
        objectName: "emptyState"
        anchors.top: controls.bottom
        anchors.bottom: parent.bottom
        x: 24
        width: parent.width - 48
        visible: view.model.isEmpty

        Column {
            anchors.centerIn: parent
            width: parent.width
            spacing: 8

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "text.bubble"
                pixelSize: 36
                color: PelkoPalette.labelSecondary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "No dictations"
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: Typography.title2Size
                font.weight: Font.DemiBold
                color: PelkoPalette.labelPrimary
            }
            Text {
                objectName: "emptyStateDescription"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: view.model.emptyStateDescription
                textFormat: Text.PlainText
                font: Typography.body
                color: PelkoPalette.labelSecondary
            }
        }
    }

    DictationFeedbackSheet {
        id: sheet
    }
}
