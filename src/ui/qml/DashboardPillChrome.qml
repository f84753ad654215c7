import Lirwen.Kit
import QtQuick

// The white pill behind the dashboard's pill controls: the pages put it behind content kept at
// its ideal size, 10 points each side and 36 high; rounded 10, a hairline inside.
Rectangle {
    radius: 10
    color: "#ffffff"
    border.width: 1
    border.color: PelkoPalette.appBorder
}
