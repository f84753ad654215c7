import Lirwen.Kit
import Lirwen.Kit as Kit
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lirwen.Onboarding

// qmllint disable unqualified
// Qt 6.4's qmllint takes every read of this file's ids inside a component for unqualified
// access; its one remedy, ComponentBehavior: Bound, makes Qt 6.4 refuse to create the
// components here ("Cannot instantiate bound component outside its creation context").

// The language step: a searchable list of the speech languages to tick, and "Continue".
// Typing searches (spaces included); Up and Down move through the list, Return ticks the
// highlighted row. Tab goes from the search to the highlighted row (one stop for the list),
// where Up and Down move the focus and Space or Return ticks.
OnboardingTwoColumnLayout {
    id: view

    required property LanguageSettingsViewModel viewModel

    columnSpacing: 64
    leftVerticalPadding: 140
    leftMinWidth: 300

    leftContent: ColumnLayout {
        spacing: 16

        Text {
            objectName: "stepTitle"
            Layout.fillWidth: true
            text: "Set the languages you speak"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelPrimary
            font.family: Typography.family
            font.pixelSize: 28
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: "Pelko works with multiple languages."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: PelkoPalette.labelSecondary
            font.family: Typography.family
            font.pixelSize: 16
        }
    }
    rightContent: ColumnLayout {
        implicitWidth: 360
        spacing: 20

        Rectangle {
            id: card

            // The card keeps the tallest height it had: shrinking as the results filter would
            // re-centre the column and move the search field being typed in.
            readonly property real wantedHeight: Math.min(380, list.contentHeight + 8)
            property real keptHeight: 0

            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(keptHeight, wantedHeight)
            Layout.minimumHeight: 140
            // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
            onWantedHeightChanged: Qt.callLater(() => { // qmllint disable type
                if (card)
                    card.keptHeight = Math.max(card.keptHeight, card.wantedHeight);
            })
            radius: 16
            color: PelkoPalette.textBackground
            border.width: 1
            border.color: Qt.rgba(0.5, 0.5, 0.5, 0.2)
            clip: true

            ListView {
                id: list

                // The highlighted row, kept apart from currentIndex: a view with the
                // keyboard gives its current item the focus, which would take it from the
                // search field in the header.
                property int highlighted: count > 0 ? 0 : -1

                function toggleCurrent() {
                    view.viewModel.toggleRow(highlighted);
                }
                function moveHighlight(step) {
                    highlighted = Math.max(0, Math.min(count - 1, highlighted + step));
                    positionViewAtIndex(highlighted, ListView.Contain);
                }
                // From a row with the keyboard the focus goes along with the highlight: the
                // new row takes it first, as the old one stops being a Tab stop only once it
                // has let go of the keyboard.
                function moveFocus(step) {
                    const next = Math.max(0, Math.min(count - 1, highlighted + step));
                    positionViewAtIndex(next, ListView.Contain);
                    const row = itemAtIndex(next);
                    if (row)
                        row.forceActiveFocus(Qt.TabFocusReason);
                }

                objectName: "languageList"
                anchors.fill: parent
                anchors.margins: 1
                bottomMargin: 8
                clip: true
                model: view.viewModel.rows
                headerPositioning: ListView.OverlayHeader
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: false
                currentIndex: -1
                ScrollBar.vertical: ScrollBar {}

                header: Rectangle {
                    z: 2
                    width: ListView.view.width
                    height: searchBar.height + 12
                    // Rounded on top like the box, square below where rows pass under it.
                    radius: 15
                    color: PelkoPalette.textBackground

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: parent.height / 2
                        color: PelkoPalette.textBackground
                    }

                    Rectangle {
                        id: searchBar

                        x: 12
                        y: 12
                        width: parent.width - 24
                        height: searchRow.implicitHeight + 20
                        radius: 10
                        color: PelkoPalette.windowBackground
                        border.width: 1
                        border.color: PelkoPalette.separator

                        RowLayout {
                            id: searchRow

                            x: 14
                            width: parent.width - 28
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8

                            SymbolIcon {
                                name: "magnifyingglass"
                                pixelSize: 14
                                color: PelkoPalette.labelSecondary
                            }
                            TextField {
                                id: search

                                objectName: "languageSearch"

                                // The search takes the keyboard when the step first shows, also
                                // in a window not active yet.
                                property bool focusTaken: false
                                readonly property bool windowActive: Window.active

                                function takeFocus() {
                                    if (focusTaken || !windowActive)
                                        return;
                                    focusTaken = true;
                                    forceActiveFocus();
                                }

                                Layout.fillWidth: true
                                focus: true
                                placeholderText: "Search languages..."
                                text: view.viewModel.searchText
                                font.family: Typography.family
                                font.pixelSize: 14
                                color: PelkoPalette.labelPrimary
                                background: null
                                padding: 0
                                onTextEdited: {
                                    view.viewModel.searchText = text;
                                    list.highlighted = list.count > 0 ? 0 : -1;
                                }
                                Keys.onUpPressed: list.moveHighlight(-1)
                                Keys.onDownPressed: list.moveHighlight(1)
                                Keys.onReturnPressed: list.toggleCurrent()
                                Keys.onEnterPressed: list.toggleCurrent()
                                onWindowActiveChanged: takeFocus()
                                Component.onCompleted: takeFocus()
                            }
                        }
                    }
                }
                delegate: AbstractButton {
                    id: rowButton

                    required property string code
                    required property string label
                    required property bool ticked
                    required property int index
                    readonly property bool current: index === list.highlighted

                    objectName: "language_" + code
                    x: 8
                    width: ListView.view.width - 16
                    implicitHeight: rowContent.implicitHeight + 24
                    // Only the highlighted row is a Tab stop, so Tab passes the list in one step.
                    focusPolicy: current ? Qt.TabFocus : Qt.NoFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: label
                    Accessible.checkable: true
                    Accessible.checked: ticked
                    Accessible.selectable: true
                    Accessible.selected: current
                    onClicked: view.viewModel.toggle(code)
                    onActiveFocusChanged: if (activeFocus) list.highlighted = index
                    Keys.onUpPressed: list.moveFocus(-1)
                    Keys.onDownPressed: list.moveFocus(1)
                    Keys.onReturnPressed: view.viewModel.toggle(code)
                    Keys.onEnterPressed: view.viewModel.toggle(code)

                    Kit.FocusRing {
                        cornerRadius: 8
                    }

                    background: Rectangle {
                        radius: 8
                        color: rowButton.index === list.highlighted ? PelkoPalette.color("#000000", 0.05) : "transparent"
                    }
                    contentItem: Item {
                        implicitHeight: rowContent.implicitHeight

                        RowLayout {
                            id: rowContent

                            x: 10
                            width: parent.width - 20
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 14

                            Rectangle {
                                objectName: "checkBox"
                                implicitWidth: 22
                                implicitHeight: 22
                                radius: 6
                                color: rowButton.ticked ? PelkoPalette.color("#007AFF") : "transparent"
                                border.width: 1.5
                                border.color: rowButton.ticked ? PelkoPalette.color("#007AFF")
                                    : Qt.rgba(0.5, 0.5, 0.5, 0.35)

                                SymbolIcon {
                                    anchors.centerIn: parent
                                    visible: rowButton.ticked
                                    name: "checkmark"
                                    pixelSize: 14
                                    color: "white"
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: rowButton.label
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: PelkoPalette.labelPrimary
                                font.family: Typography.family
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }
                        }
                    }

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }
                footer: Text {
                    objectName: "emptyText"
                    width: ListView.view.width
                    height: visible ? implicitHeight + 48 : 0
                    visible: list.count === 0
                    text: view.viewModel.emptyText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: PelkoPalette.labelSecondary
                    font.family: Typography.family
                    font.pixelSize: 13
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true

            Item {
                Layout.fillWidth: true
            }
            DisabledCursorArea {
                StepPrimaryButton {
                    objectName: "continueButton"
                    anchors.fill: parent
                    text: "Continue"
                    enabled: view.viewModel.canContinue
                    onClicked: view.viewModel.continueTapped()
                }
            }
        }
    }
}
