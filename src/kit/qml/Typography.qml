pragma Singleton
import QtQuick

// The text styles in points (1 point = 1 QML pixel), all of the Inter family.
QtObject {
    readonly property string family: "Inter"
    readonly property int titleSize: 22
    readonly property int title2Size: 17
    readonly property int title3Size: 15
    readonly property int headlineSize: 13
    readonly property int bodySize: 13
    readonly property int calloutSize: 12
    readonly property int subheadlineSize: 11
    readonly property int footnoteSize: 10
    readonly property int captionSize: 10
    readonly property int caption2Size: 10

    readonly property font title: Qt.font({ family: family, pixelSize: titleSize })
    readonly property font title2: Qt.font({ family: family, pixelSize: title2Size })
    readonly property font title3: Qt.font({ family: family, pixelSize: title3Size })
    readonly property font headline: Qt.font({ family: family, pixelSize: headlineSize, weight: Font.DemiBold })
    readonly property font body: Qt.font({ family: family, pixelSize: bodySize })
    readonly property font callout: Qt.font({ family: family, pixelSize: calloutSize })
    readonly property font subheadline: Qt.font({ family: family, pixelSize: subheadlineSize })
    readonly property font footnote: Qt.font({ family: family, pixelSize: footnoteSize })
    readonly property font caption: Qt.font({ family: family, pixelSize: captionSize })
    readonly property font caption2: Qt.font({ family: family, pixelSize: caption2Size })
}
