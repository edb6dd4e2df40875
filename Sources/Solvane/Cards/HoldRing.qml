import QtQuick
import QtQuick.Shapes
import Solvane

// The ring of a press and hold: the card's rounded outline in the bell tint, drawn from the top
// centre clockwise over the first fraction progress of its length. It takes no pointer input.
Shape {
    id: ring

    property real progress: 0
    property real radius: 10
    readonly property real lineWidth: 1.5
    readonly property real r: Math.min(radius, width / 2, height / 2)
    // The outline's length, and the share of it to draw, in line widths (the dash's unit).
    readonly property real outline: 2 * (width + height) - 8 * r + 2 * Math.PI * r

    visible: progress > 0.01
    enabled: false
    antialiasing: true

    ShapePath {
        strokeColor: ViewStyle.bellTint
        strokeWidth: ring.lineWidth
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        strokeStyle: ShapePath.DashLine
        dashPattern: [Math.max(0.001, ring.progress * ring.outline / ring.lineWidth), ring.outline]

        startX: ring.width / 2
        startY: 0
        PathLine {
            x: ring.width - ring.r
            y: 0
        }
        PathArc {
            x: ring.width
            y: ring.r
            radiusX: ring.r
            radiusY: ring.r
        }
        PathLine {
            x: ring.width
            y: ring.height - ring.r
        }
        PathArc {
            x: ring.width - ring.r
            y: ring.height
            radiusX: ring.r
            radiusY: ring.r
        }
        PathLine {
            x: ring.r
            y: ring.height
        }
        PathArc {
            x: 0
            y: ring.height - ring.r
            radiusX: ring.r
            radiusY: ring.r
        }
        PathLine {
            x: 0
            y: ring.r
        }
        PathArc {
            x: ring.r
            y: 0
            radiusX: ring.r
            radiusY: ring.r
        }
        PathLine {
            x: ring.width / 2
            y: 0
        }
    }
}
