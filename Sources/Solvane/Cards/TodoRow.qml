import QtQuick
import QtQuick.Templates as T
import Solvane

// One todo of the column: the checkbox and the text, and, only while there is something to show,
// the rest (fill, hint, shadow, ring, PRIO bar, bell, calendar mark, editor, source note). The
// column moves it and takes its clicks, drags and hover for the whole list; the row ticks off,
// edits, clears its reminder and adds its date to the calendar. A list of hundreds is built
// whole, so a plain row is only what it must be.
Item {
    id: slot

    required property var model
    required property TodoColumnState column
    required property NotchEnvironment environment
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

    // The quick menu (made when first wanted): press and hold opens its reminders, a right click
    // its actions (the column's pointer reports both); "Edit…" starts the inline edit.
    function quickMenuState() {
        quickMenu.active = true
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
        if (quickMenu.menu)
            quickMenu.menu.hold.move(scenePos)
    }
    function holdReleased() {
        if (quickMenu.menu)
            quickMenu.menu.hold.release()
    }

    TodoRowState {
        id: row
        environment: slot.environment
        column: slot.column
        todoID: slot.model.id
        text: slot.model.text
        done: slot.model.done
        prio: slot.model.prio
        remindAt: slot.model.remindAt
        remindRepeat: slot.model.remindRepeat
        eventID: slot.model.eventID
        sourceNote: slot.model.sourceNote
    }

    Item {
        id: body

        x: row.xValue
        y: row.yValue
        width: slot.width
        height: Math.max(row.minimumHeight, (decor.item ? decor.item.textHeight : label.height) + 2 * row.verticalMargin)
        transformOrigin: Item.Left
        scale: row.scaleValue

        Loader {
            id: decor
            anchors.fill: parent
            active: row.decorated
            sourceComponent: decorations
        }
        // The quick menu, made on the row's first press or right click and kept from then on (a
        // list of hundreds makes none): its state, the ring over the row, its popovers beside
        // it (the column ends at the panel's right side, so they stand to the left).
        Loader {
            id: quickMenu

            readonly property QuickMenuState menu: item ? item.menu : null

            z: 1
            anchors.fill: parent
            active: false
            sourceComponent: Item {
                readonly property QuickMenuState menu: quick

                QuickMenuState {
                    id: quick

                    environment: slot.environment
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
                        slot.column.pointerHeld(row.todoID)
                    }
                }
                QuickMenuHost {
                    environment: slot.environment
                    menu: quick
                    leading: true
                }
            }
        }

        // The checkbox: a ring, filled green with its mark once done.
        Rectangle {
            id: check

            objectName: "todoCheckbox"
            x: row.horizontalMargin
            y: row.expanded ? row.verticalMargin + 1 : (row.minimumHeight - height) / 2
            width: 13
            height: 13
            radius: 6.5
            color: row.done ? row.checkColor : "transparent"
            border.width: row.done ? 0 : 1.4
            border.color: row.checkColor
            scale: row.checkScale

            Loader {
                anchors.centerIn: parent
                active: row.done
                sourceComponent: SymbolText {
                    name: "checkmark"
                    size: 8
                    font.weight: Font.Bold
                    color: Qt.rgba(0, 0, 0, 0.78)
                }
            }
        }

        // The text on one line; under the pointer the whole text wraps instead (the decorations).
        PlainText {
            id: label

            objectName: "todoText"
            x: check.x + check.width + 6
            y: Math.round((row.minimumHeight - height) / 2)
            // The room beside the bell and the mark; they follow the drawn text.
            width: Math.max(0, body.width - x - row.horizontalMargin - (decor.item ? decor.item.trailingWidth : 2))
            visible: !row.isEditing && !row.expanded
            text: row.text
            size: 12
            opacity: row.textOpacity
            font.strikeout: row.done
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    Component {
        id: decorations

        Item {
            id: decorItem

            // What stands after the text (bell, calendar mark, the 2 pt at the end), and the
            // height of the text with the note under it.
            readonly property real trailingWidth: (extras.item ? extras.item.width + 6 : 0) + 2
            readonly property real textHeight: (wrapped.item ? wrapped.item.height : label.height)
                                               + (note.item ? note.item.height + 1 : 0)
            // The end of the drawn text, where the bell and the mark stand.
            readonly property real textEnd: label.x + Math.ceil(wrapped.item ? wrapped.item.contentWidth
                                                                              : label.contentWidth)

            // The hint belongs to the row and moves with it, but keeps its own size.
            Loader {
                anchors.fill: parent
                active: row.hintShown
                sourceComponent: hint
            }
            Loader {
                anchors.fill: parent
                anchors.margins: -12
                active: row.shadowValue > 0.005
                sourceComponent: SoftShadow {
                    spread: 12
                    cornerRadius: 8
                    blur: 8
                    offsetY: 3
                    color: "black"
                    opacity: row.shadowValue
                }
            }
            Rectangle {
                objectName: "todoFill"
                anchors.fill: parent
                radius: 8
                color: row.fill

                Behavior on color {
                    ColorAnimation {
                        duration: 200
                    }
                }
            }
            Loader {
                anchors.fill: parent
                active: row.ringValue > 0.005
                sourceComponent: Rectangle {
                    radius: 8
                    color: "transparent"
                    border.width: 1.5
                    border.color: ViewStyle.bellTint
                    opacity: row.ringValue
                }
            }
            Loader {
                y: 4
                width: 3
                height: parent.height - 8
                active: row.prioBarValue > 0.005
                sourceComponent: Rectangle {
                    objectName: "todoPrioBar"
                    radius: 1.5
                    color: ViewStyle.orange
                    scale: Math.max(0.00001, row.prioBarValue)
                    opacity: row.prioBarValue
                }
            }
            Loader {
                id: wrapped

                x: label.x
                y: row.verticalMargin
                width: label.width
                active: row.expanded && !row.isEditing
                sourceComponent: PlainText {
                    objectName: "todoWrappedText"
                    text: row.text
                    size: 12
                    opacity: row.textOpacity
                    font.strikeout: row.done
                    wrapMode: Text.Wrap
                    Accessible.ignored: true
                }
            }
            Loader {
                id: note

                x: label.x
                y: (wrapped.item ? wrapped.y + wrapped.item.height : label.y + label.height) + 1
                width: label.width
                active: row.noteValue > 0.005
                sourceComponent: PlainText {
                    objectName: "todoSourceNote"
                    text: row.noteText
                    size: 9
                    opacity: 0.38 * row.noteValue
                    elide: Text.ElideRight
                }
            }
            Loader {
                x: label.x
                y: label.y
                width: label.width
                active: row.isEditing
                sourceComponent: editorComponent
            }
            Loader {
                id: extras

                x: row.isEditing ? decorItem.width - row.horizontalMargin - width - 2 : decorItem.textEnd + 6
                y: row.expanded ? row.verticalMargin + 2 : Math.round((decorItem.height - height) / 2)
                active: row.showBell || row.showInCalendar || row.showChip
                sourceComponent: extrasComponent
            }
        }
    }

    Component {
        id: hint

        Rectangle {
            objectName: "todoHint"
            scale: 1 / Math.max(0.01, body.scale)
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
    }

    Component {
        id: editorComponent

        T.TextField {
            id: editor

            objectName: "todoEditor"
            implicitHeight: contentHeight
            padding: 0
            color: "white"
            selectionColor: Qt.rgba(1, 1, 1, 0.3)
            selectedTextColor: "white"
            font.pixelSize: 12
            selectByMouse: true
            Component.onCompleted: text = row.editText
            onTextEdited: row.editText = text
            Keys.onReturnPressed: row.commitEdit()
            Keys.onEnterPressed: row.commitEdit()
            Keys.onEscapePressed: row.endEditSession()
            onActiveFocusChanged: row.editFocused = activeFocus
            Accessible.role: Accessible.EditableText
            Accessible.name: "Edit todo"

            Connections {
                target: row
                function onEditFocusedChanged() {
                    if (row.editFocused)
                        editor.forceActiveFocus()
                }
            }
        }
    }

    // The bell, then at most one calendar mark; each is made only while it shows.
    Component {
        id: extrasComponent

        Row {
            spacing: 6

            Loader {
                active: row.showBell
                visible: active
                sourceComponent: TodoGlyphButton {
                    objectName: "todoBell"
                    text: "Clear reminder"
                    tooltip: row.bellTooltip
                    name: row.bellSymbol
                    size: 9
                    color: ViewStyle.bellTint
                    onClicked: row.clearReminder()
                }
            }
            Loader {
                active: row.showInCalendar || row.showChip
                visible: active
                sourceComponent: row.showInCalendar ? inCalendarMark : chip
            }
        }
    }
    // A mark, no button: a click on it is a click on the row.
    Component {
        id: inCalendarMark

        SymbolText {
            id: mark

            objectName: "todoInCalendar"
            name: "calendar.badge.checkmark"
            size: 9
            color: Qt.rgba(ViewStyle.green.r, ViewStyle.green.g, ViewStyle.green.b, 0.8)
            Accessible.role: Accessible.StaticText
            Accessible.name: row.inCalendarText

            HoverHandler {
                id: markHover
            }
            Loader {
                active: markHover.hovered
                sourceComponent: CardToolTip {
                    parent: mark
                    text: row.inCalendarText
                    shown: true
                }
            }
        }
    }
    Component {
        id: chip

        TodoGlyphButton {
            objectName: "todoCalendarChip"
            text: "Add to Calendar"
            tooltip: row.chipTooltip
            name: "calendar.badge.plus"
            size: 9.5
            color: ViewStyle.bellTint
            onClicked: row.addToCalendar()
        }
    }
}
