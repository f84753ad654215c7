import QtQuick

// The translucent background of the floating panels: a dark (or light) fill in place of the
// platform's vibrancy. An empty appearance name keeps the appearance set before.
Rectangle {
    id: blur

    property int material: 13
    property int blendingMode: 0
    property int effectState: 1
    property string appearanceName: ""
    property string appliedAppearance: "darkAqua"

    color: appliedAppearance === "aqua" ? Qt.rgba(0.96, 0.96, 0.96, 0.86) : Qt.rgba(0.11, 0.11, 0.12, 0.86)

    onAppearanceNameChanged: {
        if (appearanceName !== "")
            appliedAppearance = appearanceName;
    }
    Component.onCompleted: {
        if (appearanceName !== "")
            appliedAppearance = appearanceName;
    }
}
