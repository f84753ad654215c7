import Lirwen.Kit
import QtQuick

// The icon of a dictation's source; the globe while no image is known.
Item {
    id: view

    property real size: 16
    property bool hasSource: false
    property string appBundleId
    property string host
    property url imageSource: ""

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    RoundedImage {
        anchors.fill: parent
        visible: view.imageSource.toString().length > 0
        source: view.imageSource
        radius: 4
    }
    SymbolIcon {
        objectName: "globe"
        anchors.fill: parent
        anchors.margins: 1
        visible: view.imageSource.toString().length === 0
        name: "globe"
        pixelSize: view.size - 2
        // Source icons sit on the light card surfaces in either appearance.
        color: Palette.color("#000000", 0.5)
    }
}
