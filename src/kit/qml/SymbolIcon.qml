pragma ComponentBehavior: Bound
import Lirwen.Kit
import QtQuick

// A symbol by name; an unknown name draws a crossed box (and is logged once).
Item {
    id: icon

    property string name
    property real pixelSize: 16
    property color color: PelkoPalette.labelPrimary
    readonly property string glyph: Symbols.glyph(name)

    implicitWidth: pixelSize
    implicitHeight: pixelSize

    Text {
        anchors.centerIn: parent
        visible: icon.glyph !== ""
        text: icon.glyph
        textFormat: Text.PlainText
        color: icon.color
        font.family: Symbols.family
        font.pixelSize: icon.pixelSize
    }

    Item {
        anchors.fill: parent
        visible: icon.glyph === ""

        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 1
            border.color: icon.color
        }
        Repeater {
            model: [45, -45]

            Rectangle {
                required property int modelData

                anchors.centerIn: parent
                width: icon.pixelSize * Math.SQRT2
                height: 1
                rotation: modelData
                color: icon.color
            }
        }
    }
}
