import QtQuick
import Solvane

// The coloured hint behind a todo row that slides sideways: PRIO to the right, delete to the left.
Rectangle {
    // In a loader of the row's decorations.
    readonly property TodoRowFrame frame: parent.parent.frame
    readonly property TodoRowState row: frame.row

    objectName: "todoHint"
    scale: 1 / Math.max(0.01, frame.scale)
    radius: 8
    color: row.hintFill

    Row {
        visible: row.hintPrio
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        SymbolText {
            anchors.verticalCenter: parent.verticalCenter
            name: "bolt.fill"
            size: 9
            color: Qt.rgba(0, 0, 0, 0.8)
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: "PRIO"
            size: 9
            font.weight: Font.Bold
            color: Qt.rgba(0, 0, 0, 0.8)
        }
    }
    SymbolText {
        visible: !row.hintPrio
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "trash.fill"
        size: 12
    }
}
