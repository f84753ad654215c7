import Lirwen.Kit
import Lirwen.Ui
import QtQuick
import QtQuick.Templates as T

// The white pill button of the home and dictionary pages: an optional symbol and the title on
// one line, in the callout font, never squeezed.
T.Button {
    id: pill

    property string title
    property string systemImage

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 36
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: title
    Keys.onReturnPressed: pill.clicked()
    Keys.onEnterPressed: pill.clicked()

    background: DashboardPillChrome {
        objectName: "pillChrome"
    }
    contentItem: Item {
        Row {
            id: label

            anchors.centerIn: parent
            spacing: 5

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: pill.systemImage.length > 0
                name: pill.systemImage
                pixelSize: 14
                color: PelkoPalette.labelPrimary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.title
                textFormat: Text.PlainText
                maximumLineCount: 1
                color: PelkoPalette.labelPrimary
                font: Typography.callout
            }
        }
    }
    FocusRing {
        cornerRadius: 10
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
