import QtQuick
import Solvane

// What a todo row draws beyond its checkbox and one-line text, made while there is any of it:
// behind the row its hint and shadow, its fill, highlight ring and PRIO bar; over it the wrapped
// text and source note under the pointer, the inline editor, the bell and the calendar mark.
Item {
    id: decorations

    // In the loader that stands in the row's frame.
    readonly property TodoRowFrame frame: parent.parent
    readonly property TodoRowState row: frame.row
    readonly property QtObject kit: frame.parent.kit
    readonly property Item label: frame.label
    readonly property Item check: frame.checkbox

    // What stands after the text (bell, calendar mark, the 2 pt at the end), and the height of
    // the text with the note under it.
    readonly property real trailingWidth: (extras.item ? extras.item.width + 6 : 0) + 2
    readonly property real textHeight: (wrapped.item ? wrapped.item.height : label.height)
                                       + (note.item ? note.item.height + 1 : 0)
    // The end of the drawn text, where the bell and the mark stand.
    readonly property real textEnd: label.x + Math.ceil(wrapped.item ? wrapped.item.contentWidth : label.contentWidth)

    function tipAt(scenePoint) {
        return extras.item ? extras.item.tipAt(scenePoint) : null
    }

    // The hint belongs to the row and moves with it, but keeps its own size.
    Loader {
        anchors.fill: parent
        sourceComponent: decorations.row.hintShown ? decorations.kit.hint : null
    }
    Loader {
        anchors.fill: parent
        anchors.margins: -12
        sourceComponent: decorations.row.shadowValue > 0.005 ? decorations.kit.shadow : null
    }
    Rectangle {
        objectName: "todoFill"
        anchors.fill: parent
        radius: 8
        color: decorations.row.fill

        Behavior on color {
            ColorAnimation {
                duration: 200
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: decorations.row.ringValue > 0.005
        radius: 8
        color: "transparent"
        border.width: 1.5
        border.color: ViewStyle.bellTint
        opacity: decorations.row.ringValue
    }
    Rectangle {
        objectName: "todoPrioBar"
        visible: decorations.row.prioBarValue > 0.005
        y: 4
        width: 3
        height: parent.height - 8
        radius: 1.5
        color: ViewStyle.orange
        scale: Math.max(0.00001, decorations.row.prioBarValue)
        opacity: decorations.row.prioBarValue
    }

    Loader {
        id: wrapped

        x: decorations.label.x
        y: decorations.row.verticalMargin
        width: decorations.label.width
        sourceComponent: decorations.row.expanded && !decorations.row.isEditing ? decorations.kit.wrappedText : null
    }
    Loader {
        id: note

        x: decorations.label.x
        y: (wrapped.item ? wrapped.y + wrapped.item.height : decorations.label.y + decorations.label.height) + 1
        width: decorations.label.width
        sourceComponent: decorations.row.noteValue > 0.005 ? decorations.kit.note : null
    }
    Loader {
        x: decorations.label.x
        y: decorations.label.y
        width: decorations.label.width
        sourceComponent: decorations.row.isEditing ? decorations.kit.editor : null
    }
    Loader {
        id: extras

        x: decorations.row.isEditing ? decorations.width - decorations.row.horizontalMargin - width - 2
                                     : decorations.textEnd + 6
        y: decorations.row.expanded ? decorations.row.verticalMargin + 2 : Math.round((decorations.height - height) / 2)
        sourceComponent: decorations.row.showBell || decorations.row.showInCalendar || decorations.row.showChip
                         ? decorations.kit.extras : null
    }
}
