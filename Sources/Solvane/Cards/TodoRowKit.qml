import QtQuick
import Solvane

// The parts a todo row makes only while it shows them, as components made once for the whole
// column: a long list would otherwise make a component object per part in every row. A part
// finds its row's frame through the loader it stands in.
QtObject {
    readonly property Component decorations: Component {
        TodoRowDecorations {}
    }
    readonly property Component quickMenu: Component {
        TodoRowQuickMenu {}
    }
    readonly property Component hint: Component {
        TodoRowHint {}
    }
    readonly property Component editor: Component {
        TodoRowEditor {}
    }
    readonly property Component extras: Component {
        TodoRowExtras {}
    }
    readonly property Component shadow: Component {
        SoftShadow {
            readonly property TodoRowState row: parent.parent.row

            spread: 12
            cornerRadius: 8
            blur: 8
            offsetY: 3
            color: "black"
            opacity: row.shadowValue
        }
    }
    readonly property Component wrappedText: Component {
        PlainText {
            readonly property TodoRowState row: parent.parent.row

            objectName: "todoWrappedText"
            text: row.text
            size: 12
            opacity: row.textOpacity
            font.strikeout: row.done
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
    readonly property Component note: Component {
        PlainText {
            readonly property TodoRowState row: parent.parent.row

            objectName: "todoSourceNote"
            text: row.noteText
            size: 9
            opacity: 0.38 * row.noteValue
            elide: Text.ElideRight
        }
    }
}
