pragma ComponentBehavior: Bound
import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts

// The dictionary page of the main window's right pane. The main window hands in its pill
// button (a Component with `title`, `systemImage` and `clicked()`) and pill chrome (a
// background Component), which live in the layer above this library.
Item {
    id: page

    required property DictionaryPageViewModel viewModel
    required property DialogFileChooser fileChooser
    required property Component pillButton
    required property Component pillChrome

    // Each time the page is shown.
    Component.onCompleted: viewModel.pageShown()
    Component.onDestruction: viewModel.pageLeft()
    onVisibleChanged: {
        if (visible)
            viewModel.pageShown();
    }

    component PillLoader: Loader {
        id: pill

        property string title
        property string systemImage

        signal clicked()

        sourceComponent: page.pillButton
        onLoaded: {
            item.title = Qt.binding(() => pill.title);
            item.systemImage = Qt.binding(() => pill.systemImage);
            item.clicked.connect(pill.clicked);
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "header"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 24
            Layout.bottomMargin: 16
            implicitHeight: Math.max(titleColumn.implicitHeight, pills.height)

            ColumnLayout {
                id: titleColumn

                anchors.left: parent.left
                anchors.right: pills.left
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                Text {
                    objectName: "pageTitle"
                    text: "Dictionary"
                    textFormat: Text.PlainText
                    color: PelkoPalette.labelPrimary
                    font.family: Typography.family
                    font.pixelSize: Typography.title2Size
                    font.weight: Font.DemiBold
                }
                Text {
                    Layout.fillWidth: true
                    text: "Add words to improve dictation quality and replacements rules to swap words."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: PelkoPalette.labelSecondary
                    font: Typography.subheadline
                }
            }
            Row {
                id: pills

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                PillLoader {
                    objectName: "importButton"
                    title: "Import"
                    systemImage: "arrow.down.doc"
                    onClicked: page.viewModel.openImportSheet()
                }
                PillLoader {
                    objectName: "addNewButton"
                    title: "Add New"
                    systemImage: "plus"
                    onClicked: page.viewModel.openAddSheet()
                }
            }
        }

        RowLayout {
            objectName: "autoAddSection"
            visible: page.viewModel.showsAutoAddSection
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 16
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Accessible.ignored: true

                Row {
                    spacing: 8

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Auto-add to dictionary"
                        textFormat: Text.PlainText
                        color: PelkoPalette.labelPrimary
                        font.family: Typography.family
                        font.pixelSize: Typography.subheadlineSize
                        font.weight: Font.Medium
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: badge.implicitWidth + 12
                        height: badge.implicitHeight + 4
                        radius: height / 2
                        color: "#e0ebff"

                        Text {
                            id: badge

                            anchors.centerIn: parent
                            text: "Beta"
                            textFormat: Text.PlainText
                            color: PelkoPalette.labelSecondary
                            font.family: Typography.family
                            font.pixelSize: Typography.caption2Size
                            font.weight: Font.DemiBold
                        }
                    }
                }
                Text {
                    Layout.fillWidth: true
                    text: "After a dictation, Pelko watches for corrections and adds those words to your dictionary automatically."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: PelkoPalette.labelSecondary
                    font: Typography.caption
                }
            }
            TintedSwitch {
                objectName: "autoAddSwitch"
                checked: page.viewModel.autoAddEnabled
                Accessible.name: "Auto-add to dictionary, beta"
                Accessible.description: "When on, Pelko may add words to your dictionary when you fix text after dictation."
                HoverTooltip.text: "Experimental: add words to your dictionary when you edit dictation text."
                onToggled: page.viewModel.autoAddEnabled = checked
            }
        }

        DictionaryHeroCard {
            objectName: "heroCard"
            visible: page.viewModel.state === DictionaryPageViewModel.HeroCard
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 16
            showAutoAddMention: page.viewModel.showsAutoAddSection
            onAddWord: word => page.viewModel.openAddSheet(word.length > 0 ? word : undefined)
        }

        RowLayout {
            objectName: "loading"
            visible: page.viewModel.loading
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 8
            spacing: 8

            CircularLoadingView {
                size: 14
                color: PelkoPalette.labelSecondary
            }
            Text {
                objectName: "loadingText"
                Layout.fillWidth: true
                text: page.viewModel.loadingText
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: PelkoPalette.labelSecondary
                font: Typography.subheadline
            }
        }

        DictionaryToolbar {
            visible: page.viewModel.state !== DictionaryPageViewModel.HeroCard
                && page.viewModel.state !== DictionaryPageViewModel.Loading
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 8
            viewModel: page.viewModel
            pillChrome: page.pillChrome
        }

        Text {
            objectName: "noMatch"
            visible: page.viewModel.state === DictionaryPageViewModel.NoMatch
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            topPadding: 32
            bottomPadding: 32
            horizontalAlignment: Text.AlignHCenter
            text: "No words match your search"
            textFormat: Text.PlainText
            color: PelkoPalette.labelSecondary
            font: Typography.subheadline
        }

        Item {
            id: listArea

            visible: page.viewModel.state === DictionaryPageViewModel.List
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 24

            Rectangle {
                objectName: "list"
                width: parent.width
                height: Math.min(list.contentHeight + 2, parent.height)
                radius: 10
                color: "#ffffff"
                clip: true

                ListView {
                    id: list

                    anchors.fill: parent
                    anchors.margins: 1
                    model: page.viewModel.rows
                    interactive: contentHeight > height
                    boundsBehavior: Flickable.StopAtBounds
                    reuseItems: true
                    ScrollBar.vertical: ScrollBar {
                        policy: list.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    }

                    delegate: Column {
                        id: entry

                        required property int index
                        required property string rowId
                        required property bool isVocabulary
                        required property string term
                        required property string from
                        required property string to
                        required property bool learnedAutomatically

                        width: ListView.view.width

                        DictionaryListEntryRow {
                            objectName: "row" + entry.index
                            width: parent.width
                            rowId: entry.rowId
                            isVocabulary: entry.isVocabulary
                            term: entry.term
                            from: entry.from
                            to: entry.to
                            learnedAutomatically: entry.learnedAutomatically
                            onEditRequested: id => page.viewModel.openEditSheet(id)
                            onDeleteRequested: id => page.viewModel.openDeleteSheet(id)
                        }
                        Rectangle {
                            visible: entry.index < page.viewModel.rows.count - 1
                            width: parent.width
                            height: 1
                            color: PelkoPalette.separator
                        }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: "transparent"
                    border.width: 1
                    border.color: PelkoPalette.appBorder
                }
            }
        }

        Item {
            visible: !listArea.visible
            Layout.fillHeight: true
        }
    }

    DictionaryEntrySheetDialog {
        sheet: page.viewModel.sheet
    }
    DictionaryImportSheet {
        viewModel: page.viewModel
    }
    DictionaryImportAlert {
        viewModel: page.viewModel
    }

    FileDialog {
        id: fileDialog

        title: page.fileChooser.title
        acceptLabel: page.fileChooser.prompt
        currentFolder: page.fileChooser.startFolder
        nameFilters: page.fileChooser.nameFilters
        onAccepted: page.fileChooser.accept(selectedFile)
        onRejected: page.fileChooser.cancel()
    }
    FolderDialog {
        id: folderDialog

        title: page.fileChooser.title
        acceptLabel: page.fileChooser.prompt
        currentFolder: page.fileChooser.startFolder
        onAccepted: page.fileChooser.accept(selectedFolder)
        onRejected: page.fileChooser.cancel()
    }
    Connections {
        function onChooseRequested() {
            if (!page.fileChooser.dialogsLoad(page))
                return;
            if (page.fileChooser.choosesFolders)
                folderDialog.open();
            else
                fileDialog.open();
        }

        target: page.fileChooser
    }
}
