import QtQuick
import Solvane

// A todo row's quick menu, made on the row's first press or right click and kept from then on:
// its state, the ring over the row, and its popovers beside it (the column ends at the panel's
// right side, so they stand to the left). Made over the row's moving body.
Item {
    required property TodoRowState row
    readonly property QuickMenuState menu: quick

    z: 1
    anchors.fill: parent

    QuickMenuState {
        id: quick

        environment: row.environment
        todoID: row.todoID
        text: row.text
        prio: row.prio
        remindAt: row.remindAt
        onEditRequested: row.beginEdit()
    }
    Connections {
        target: quick.hold
        // The press became a hold: its release is no click on the row.
        function onHeld() {
            row.column.pointerHeld(row.todoID)
        }
    }
    QuickMenuHost {
        environment: row.environment
        menu: quick
        leading: true
    }
}
