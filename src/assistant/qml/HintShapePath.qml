import QtQuick
import QtQuick.Shapes

// A rectangle of the given size with a radius per corner, inset by `inset` on every side
// (half the stroke width keeps a stroke inside the bounds).
ShapePath {
    id: path

    property real shapeWidth: 0
    property real shapeHeight: 0
    property real inset: 0
    property real topLeft: 0
    property real topRight: 0
    property real bottomRight: 0
    property real bottomLeft: 0

    readonly property real left: inset
    readonly property real top: inset
    readonly property real right: shapeWidth - inset
    readonly property real bottom: shapeHeight - inset
    readonly property real tl: Math.max(0, topLeft - inset)
    readonly property real tr: Math.max(0, topRight - inset)
    readonly property real br: Math.max(0, bottomRight - inset)
    readonly property real bl: Math.max(0, bottomLeft - inset)

    startX: path.left + path.tl
    startY: path.top

    PathLine { x: path.right - path.tr; y: path.top }
    PathArc { x: path.right; y: path.top + path.tr; radiusX: path.tr; radiusY: path.tr }
    PathLine { x: path.right; y: path.bottom - path.br }
    PathArc { x: path.right - path.br; y: path.bottom; radiusX: path.br; radiusY: path.br }
    PathLine { x: path.left + path.bl; y: path.bottom }
    PathArc { x: path.left; y: path.bottom - path.bl; radiusX: path.bl; radiusY: path.bl }
    PathLine { x: path.left; y: path.top + path.tl }
    PathArc { x: path.left + path.tl; y: path.top; radiusX: path.tl; radiusY: path.tl }
}
