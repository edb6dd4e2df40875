import QtQuick
import QtQuick.Templates as T
import Solvane

// Two pills side by side on a faint capsule; the chosen one sits on a white capsule that slides
// across when the choice changes.
Rectangle {
    id: row

    required property var titles
    required property int selected
    signal chosen(int index)

    implicitHeight: 3 + pillHeight + 3
    readonly property real pillHeight: 8 + metrics.height + 8
    readonly property real pillWidth: (width - 6) / 2
    radius: height / 2
    color: Qt.rgba(1, 1, 1, 0.07)
    antialiasing: true

    FontMetrics {
        id: metrics

        font.family: ViewStyle.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }

    AnimatedValue {
        id: slide

        target: row.selected
        response: OB.springResponse
        dampingFraction: OB.springDamping
        epsilon: 0.001
    }

    Rectangle {
        x: 3 + slide.value * row.pillWidth
        y: 3
        width: row.pillWidth
        height: row.pillHeight
        radius: height / 2
        color: "white"
        antialiasing: true
    }

    Row {
        x: 3
        y: 3

        Repeater {
            model: row.titles

            // A radio button to screen readers; the row decides what is chosen.
            T.RadioButton {
                id: pill

                required property string modelData
                required property int index
                readonly property bool isSelected: index === row.selected

                width: row.pillWidth
                height: row.pillHeight
                text: modelData
                autoExclusive: false
                checked: isSelected
                focusPolicy: Qt.TabFocus
                containmentMask: QtObject {
                    function contains(point: point): bool {
                        const r = pill.height / 2
                        const cx = Math.min(Math.max(point.x, r), pill.width - r)
                        const dx = point.x - cx, dy = point.y - r
                        return dx * dx + dy * dy <= r * r
                    }
                }
                // However it was pressed (pointer, keyboard, screen reader): choose this pill, and
                // leave the checked look to the row again.
                onCheckedChanged: {
                    if (checked === isSelected) return
                    if (checked) row.chosen(index)
                    checked = Qt.binding(() => pill.isSelected)
                }

                Accessible.name: text

                indicator: null
                background: Rectangle {
                    radius: height / 2
                    color: "transparent"
                    border.width: 2
                    border.color: OB.accentSoft
                    visible: pill.visualFocus
                    antialiasing: true
                }
                contentItem: PlainText {
                    text: pill.text
                    font: metrics.font
                    color: pill.isSelected ? "black" : OB.secondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
