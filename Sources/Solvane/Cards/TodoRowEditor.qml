import QtQuick
import QtQuick.Templates as T
import Solvane

// The inline editor of a todo's text: Return saves, Escape leaves, losing the focus saves; it
// takes the focus when the row asks for it.
T.TextField {
    id: editor

    // In a loader of the row's decorations.
    readonly property TodoRowState row: parent.parent.row

    objectName: "todoEditor"
    implicitHeight: contentHeight
    padding: 0
    color: "white"
    selectionColor: Qt.rgba(1, 1, 1, 0.3)
    selectedTextColor: "white"
    font.pixelSize: 12
    selectByMouse: true
    Component.onCompleted: {
        text = row.editText
        if (row.editFocused)
            forceActiveFocus()
    }
    onTextEdited: row.editText = text
    Keys.onReturnPressed: row.commitEdit()
    Keys.onEnterPressed: row.commitEdit()
    Keys.onEscapePressed: row.endEditSession()
    onActiveFocusChanged: row.editFocused = activeFocus
    Accessible.role: Accessible.EditableText
    Accessible.name: "Edit todo"

    Connections {
        target: editor.row
        function onEditFocusedChanged() {
            if (editor.row.editFocused)
                editor.forceActiveFocus()
        }
    }
}
