import Lirwen.Kit
import QtQuick

// The icon of a dictation's source; the globe while no image is known.
Item {
    id: view

    property real size: 16
    property bool hasSource: false
    property string appBundleId
    property string host
    property QtObject iconCache: null

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    CachedSourceIconItem {
        id: item

        anchors.fill: parent
        iconCache: view.iconCache
        hasSource: view.hasSource
        appBundleId: view.appBundleId
        host: view.host
    }
    SymbolIcon {
        objectName: "globe"
        anchors.fill: parent
        anchors.margins: 1
        visible: !item.hasImage
        name: "globe"
        pixelSize: view.size - 2
        // Source icons sit on the light card surfaces in either appearance.
        color: PelkoPalette.color("#000000", 0.5)
    }
}
