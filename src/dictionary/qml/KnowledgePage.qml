pragma ComponentBehavior: Bound
import Lirwen.Kit
import Lirwen.Dictionary
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The knowledge page: the explanation and the entries, each edited in place.
Item {
    id: page

    required property KnowledgePageViewModel viewModel
    // An entry added by the button gets the caret once its row is made.
    property bool focusNewEntry: false

    function addEntry() {
        focusNewEntry = true;
        viewModel.addEntry();
        focusNewEntry = false;
    }

    component Section: Rectangle {
        default property alias content: sectionColumn.data

        Layout.fillWidth: true
        implicitHeight: sectionColumn.implicitHeight + 24
        radius: 10
        color: "#ffffff"
        border.width: 1
        border.color: PelkoPalette.appBorder

        ColumnLayout {
            id: sectionColumn

            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
        }
    }
    component AddEntryButton: AppSecondaryButton {
        text: "Add entry"
        bordered: true
        onClicked: page.addEntry()
    }

    Rectangle {
        anchors.fill: parent
        color: PelkoPalette.appPageBackground
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentHeight: form.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // Tab scrolls the field or button it reaches into sight.
        FocusReveal {
            flickable: scroller
        }
        ColumnLayout {
            id: form

            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 20

            Section {
                Text {
                    objectName: "explanation"
                    Layout.fillWidth: true
                    text: "In assistant mode, say \"paste my [name]\" to insert a value by name. In dictation, natural references like \"you can book a meeting with me using my email\" expand to your saved value."
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: PelkoPalette.labelSecondary
                    font: Typography.subheadline
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6

                Text {
                    Layout.leftMargin: 12
                    text: "Knowledge Entries"
                    textFormat: Text.PlainText
                    color: PelkoPalette.labelSecondary
                    font.family: Typography.family
                    font.pixelSize: Typography.subheadlineSize
                    font.weight: Font.DemiBold
                }
                Section {
                    objectName: "emptyState"
                    visible: page.viewModel.isEmpty

                    Column {
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        Layout.bottomMargin: 16
                        spacing: 8

                        SymbolIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: "brain.head.profile"
                            pixelSize: 36
                            color: PelkoPalette.labelSecondary
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "No knowledge entries"
                            textFormat: Text.PlainText
                            color: PelkoPalette.labelPrimary
                            font.family: Typography.family
                            font.pixelSize: Typography.title3Size
                            font.weight: Font.DemiBold
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: "Add personal facts and values (like your email, calendar link, address) that Pelko can insert when you mention them."
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            color: PelkoPalette.labelSecondary
                            font: Typography.body
                        }
                        AddEntryButton {
                            objectName: "emptyAddEntry"
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                    }
                }
                Section {
                    objectName: "entries"
                    visible: !page.viewModel.isEmpty

                    Repeater {
                        id: rows

                        model: page.viewModel
                        onItemAdded: (index, item) => {
                            // Later: the list's section shows only once the first entry is there.
                            if (page.focusNewEntry)
                                // Qt 6.4's qmllint takes Qt.callLater for a QJSValue property, not a method.
                                Qt.callLater(item.focusName); // qmllint disable type
                        }

                        delegate: ColumnLayout {
                            id: entry

                            required property int index
                            required property string entryId
                            required property string name
                            required property string entryDescription
                            required property string value

                            Layout.fillWidth: true
                            spacing: 8

                            function focusName() {
                                entryRow.focusName();
                            }

                            KnowledgeEntryRow {
                                id: entryRow

                                objectName: "entry" + entry.index
                                Layout.fillWidth: true
                                viewModel: page.viewModel
                                entryId: entry.entryId
                                name: entry.name
                                entryDescription: entry.entryDescription
                                value: entry.value
                                onDragFinished: sceneY => {
                                    const y = form.mapFromItem(null, 0, sceneY).y;
                                    let target = rows.count;
                                    for (let i = 0; i < rows.count; ++i) {
                                        const other = rows.itemAt(i);
                                        const mid = other.mapToItem(form, 0, other.height / 2).y;
                                        if (y < mid) {
                                            target = i;
                                            break;
                                        }
                                    }
                                    if (target !== entry.index && target !== entry.index + 1)
                                        page.viewModel.moveEntries([entry.index], target);
                                }
                            }
                            Rectangle {
                                visible: entry.index < rows.count - 1
                                Layout.fillWidth: true
                                height: 1
                                color: PelkoPalette.separator
                            }
                        }
                    }
                    Button {
                        objectName: "addEntry"
                        flat: true
                        text: "Add entry"
                        icon.width: 0
                        onClicked: page.addEntry()

                        contentItem: Row {
                            spacing: 6

                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "plus.circle.fill"
                                pixelSize: 16
                                color: PelkoPalette.appAccent
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Add entry"
                                textFormat: Text.PlainText
                                color: PelkoPalette.appAccent
                                font: Typography.body
                            }
                        }
                        HoverCursor {}
                        FocusRing {}
                    }
                }
            }
        }
    }
}
