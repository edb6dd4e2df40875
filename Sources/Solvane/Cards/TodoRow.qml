import QtQuick
import Solvane

// One todo of the column: the checkbox and the text, and, only while there is something to show,
// the rest (TodoRowDecorations: fill, hint, shadow, ring, PRIO bar, bell, calendar mark, editor,
// source note). The column moves it and takes its clicks, drags and hover for the whole list;
// the row ticks off, edits, clears its reminder and adds its date to the calendar. A list of
// hundreds is built whole, so a plain row is only what it must be.
Item {
    id: slot

    required property var model
    required property int index
    required property TodoColumnState column
    required property NotchEnvironment environment
    required property TodoRowKit kit
    // A picture of a row that left the list, sliding away.
    property bool ghost: false
    readonly property TodoRowState rowState: row

    // The quick menu's hooks: "remind" after press and hold, "actions" on a right click.
    signal quickMenuRequested(string mode)

    // What a row that leaves the list keeps for its picture.
    function snapshot() {
        return {
            id: row.todoID,
            text: row.text,
            done: row.done,
            prio: row.prio,
            remindAt: row.remindAt,
            remindRepeat: row.remindRepeat,
            eventID: row.eventID,
            sourceNote: row.sourceNote,
            xOffset: row.xValue
        }
    }
    // The tooltip of the row's small button under a point of the scene: {text, item}, or null.
    function tipAt(scenePoint) {
        return decor.item ? decor.item.tipAt(scenePoint) : null
    }

    objectName: "todoRow"
    height: body.height
    z: row.stacking

    // A todo is a check box to a screen reader: its text and state, ticked off by its action.
    Accessible.role: Accessible.CheckBox
    Accessible.name: row.accessibleName
    Accessible.checkable: true
    Accessible.checked: row.done
    Accessible.onPressAction: row.toggle()
    Accessible.onToggleAction: row.toggle()

    // The quick menu (TodoRowQuickMenu, made over the body when first wanted): press and hold opens its reminders, a right click
    // its actions (the column's pointer reports both); "Edit…" starts the inline edit.
    property QtObject quickMenu: null
    function quickMenuState() {
        if (!quickMenu)
            quickMenu = slot.kit.quickMenu.createObject(body, {row: row})
        return quickMenu.menu
    }
    onQuickMenuRequested: mode => {
        if (slot.ghost)
            return
        const menu = quickMenuState()
        if (mode === "actions")
            menu.openFromRightClick()
        else if (!menu.open)
            menu.openFromHold()
    }
    // The left button on the row, from the column's pointer: the hold and its ring.
    function holdPressed(scenePos) {
        if (!slot.ghost)
            quickMenuState().hold.press(scenePos)
    }
    function holdMoved(scenePos) {
        if (quickMenu)
            quickMenu.menu.hold.move(scenePos)
    }
    function holdReleased() {
        if (quickMenu)
            quickMenu.menu.hold.release()
    }

    TodoRowState {
        id: row
        environment: slot.environment
        column: slot.column
        model: slot.model
    }

    TodoRowFrame {
        id: body

        width: slot.width
        listIndex: slot.index
        row: row
        checkbox: check
        label: label
        textHeight: decor.item ? decor.item.textHeight : 0
        trailingWidth: decor.item ? decor.item.trailingWidth : 2

        Loader {
            id: decor
            anchors.fill: parent
            sourceComponent: row.decorated && body.shown ? slot.kit.decorations : null
        }
        TodoCheckbox {
            id: check
            objectName: "todoCheckbox"
            row: row
        }
        // The text on one line (the frame places it); under the pointer the whole text wraps
        // instead, in the decorations.
        Text {
            id: label

            objectName: "todoText"
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 12
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
