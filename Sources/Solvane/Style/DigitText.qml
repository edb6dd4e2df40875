import QtQuick
import Solvane

// One line of text whose digits stand in equal cells, so a counter or a time does not jitter as
// it changes: Qt 6.4 cannot switch a font's tabular figures on, and Inter's digits are
// proportional. For short texts (badges, counters, time lines); it does not wrap.
Row {
    id: root

    property string text
    property real size: 13
    property int weight: Font.Normal
    property color color: "white"
    readonly property real cellWidth: ViewStyle.digitCellWidth(probe.font)

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    PlainText {
        id: probe
        visible: false
        size: root.size
        font.weight: root.weight
    }

    Repeater {
        model: ViewStyle.digitCells(root.text)

        PlainText {
            required property var modelData

            text: modelData.text
            width: modelData.digit ? root.cellWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            size: root.size
            font.weight: root.weight
            color: root.color
            Accessible.ignored: true
        }
    }
}
