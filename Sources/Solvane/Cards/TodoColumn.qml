import QtQuick
import QtQuick.Templates as T
import Solvane

// The day's todo list in the card's right column: the header with the done/total counter, the
// rows in store order, and the add field. The card takes dropped text (a bullet becomes a linked
// todo); the rows reorder by a vertical drag, flag or delete by a sideways drag or a two-finger
// swipe. Everything it decides is TodoColumnState's.
Item {
    id: root

    required property NotchEnvironment environment
    readonly property TodoColumnState columnState: todoState

    objectName: "todoColumn"
    implicitHeight: card.height

    TodoColumnState {
        id: todoState
        environment: root.environment
    }
    TodoRowKit {
        id: rowKit
    }
    Component.onCompleted: todoState.installSwipeMonitor()

    // Follows the state's own spring for the drop highlight.
    AnimatedValue {
        id: dropLook
        target: todoState.isDropTargeted ? 1 : 0
    }

    Rectangle {
        id: card

        objectName: "todoCard"
        width: root.width
        height: Math.min(root.height, content.implicitHeight + 20)
        radius: 14
        color: Qt.rgba(1, 1, 1, 0.08 + 0.06 * dropLook.value)
        border.width: 1.5
        border.color: Qt.rgba(ViewStyle.orange.r, ViewStyle.orange.g, ViewStyle.orange.b, 0.7 * dropLook.value)
        clip: true

        Accessible.role: Accessible.Grouping
        Accessible.name: "Todos"

        Column {
            id: content

            x: 10
            y: 10
            width: card.width - 20
            spacing: 6

            Item {
                id: header

                width: content.width
                height: Math.max(title.implicitHeight, counter.implicitHeight)

                PlainText {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: "✅ Today"
                    size: 11
                    font.weight: Font.DemiBold
                    opacity: 0.6
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                DigitText {
                    id: counter

                    objectName: "todoCounter"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: todoState.counterText !== ""
                    text: todoState.counterText
                    size: 10
                    weight: Font.Medium
                    opacity: 0.4
                }
            }

            PlainText {
                objectName: "todoEmpty"
                visible: todoState.count === 0
                width: content.width
                topPadding: 4
                bottomPadding: 4
                text: "Nothing yet — add one below."
                size: 11.5
                opacity: 0.4
                wrapMode: Text.Wrap
            }

            Flickable {
                id: list

                objectName: "todoList"
                visible: todoState.count > 0
                width: content.width
                height: todoState.scrolls ? todoState.listHeight : rows.height
                contentWidth: width
                contentHeight: rows.height
                // A mouse drag moves rows, never the list; the wheel and two fingers scroll it.
                interactive: todoState.scrolls
                boundsBehavior: Flickable.OvershootBounds
                clip: todoState.scrolls

                // The rows' pointer, for the whole list: hover, the click that ticks off, the
                // drag that moves, the hold and the right click that open the quick menu. Each
                // row's own buttons (bell, chip) take their clicks first.
                MouseArea {
                    id: pointer

                    objectName: "todoPointer"
                    width: rows.width
                    height: rows.height
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    preventStealing: true
                    pressAndHoldInterval: 450
                    property string pressedID
                    // The row under the press, which runs the hold of its quick menu.
                    property Item pressedRow

                    function rowAt(x, y) {
                        const r = rows.childAt(x, y)
                        return r && r.rowState ? r : null
                    }
                    function scenePoint(mouse) {
                        return mapToItem(null, mouse.x, mouse.y)
                    }
                    onPressed: mouse => {
                        const r = rowAt(mouse.x, mouse.y)
                        if (!r) {
                            mouse.accepted = false
                            return
                        }
                        pressedID = r.rowState.todoID
                        pressedRow = r
                        if (mouse.button === Qt.RightButton) {
                            r.quickMenuRequested("actions")
                        } else {
                            todoState.pointerPressed(pressedID, scenePoint(mouse))
                            r.holdPressed(scenePoint(mouse))
                        }
                    }
                    onPositionChanged: mouse => {
                        todoState.pointerMoved(pressedID, scenePoint(mouse))
                        if (pressedRow)
                            pressedRow.holdMoved(scenePoint(mouse))
                    }
                    onReleased: mouse => {
                        if (pressedRow)
                            pressedRow.holdReleased()
                        if (mouse.button === Qt.LeftButton && todoState.pointerReleased(pressedID, scenePoint(mouse)))
                            todoState.toggleRow(pressedID)
                    }
                    onPressAndHold: mouse => {
                        if (mouse.button !== Qt.LeftButton || todoState.isDragging(pressedID))
                            return
                        todoState.pointerHeld(pressedID)
                        const r = rowAt(mouse.x, mouse.y)
                        if (r)
                            r.quickMenuRequested("remind")
                    }
                    onCanceled: {
                        if (pressedRow)
                            pressedRow.holdReleased()
                        todoState.pointerCanceled(pressedID)
                    }

                    // Hover for the whole list (the rows keep none of their own: a hover handler
                    // that goes away while hovered takes the panel's hover with it in Qt 6.4,
                    // and the notch would fold).
                    HoverHandler {
                        id: hover
                        onPointChanged: {
                            const r = hovered ? pointer.rowAt(point.position.x, point.position.y) : null
                            todoState.hoverRow(r ? r.rowState.todoID : "")
                            const tip = r ? r.tipAt(pointer.mapToItem(null, point.position)) : null
                            rowTip.target = tip ? tip.item : null
                            rowTip.text = tip ? tip.text : ""
                        }
                        onHoveredChanged: {
                            if (hovered)
                                return
                            todoState.hoverRow("")
                            rowTip.target = null
                        }
                    }
                }

                Column {
                    id: rows

                    objectName: "todoRows"
                    width: list.width
                    spacing: 2

                    // A new row comes down from its top edge while it fades in.
                    add: Transition {
                        NumberAnimation {
                            property: "y"
                            from: ViewTransition.destination.y - 26
                            duration: 260
                            easing.type: Easing.OutCubic
                        }
                        NumberAnimation {
                            property: "opacity"
                            from: 0
                            to: 1
                            duration: 260
                        }
                    }
                    move: Transition {
                        NumberAnimation {
                            property: "y"
                            duration: 300
                            easing.type: Easing.OutCubic
                        }
                        // An add cut short by a move still ends fully shown.
                        NumberAnimation {
                            property: "opacity"
                            to: 1
                            duration: 150
                        }
                    }

                    Repeater {
                        id: repeater

                        model: root.environment ? root.environment.todos : null

                        delegate: TodoRow {
                            width: rows.width
                            column: todoState
                            environment: root.environment
                            kit: rowKit
                        }
                        onItemRemoved: (index, item) => {
                            if (todoState.isLeaving(index))
                                root.leave(item)
                        }
                    }
                }
            }

            Rectangle {
                id: fieldBox

                width: content.width
                height: field.implicitHeight + 12
                radius: 8
                color: Qt.rgba(1, 1, 1, 0.07)

                PlainText {
                    objectName: "addTodoPlaceholder"
                    anchors.fill: field
                    verticalAlignment: Text.AlignVCenter
                    visible: field.text === "" && field.preeditText === ""
                    text: field.placeholderText
                    size: 12
                    opacity: 0.35
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                T.TextField {
                    id: field

                    objectName: "addTodoField"
                    x: 8
                    width: parent.width - 16
                    implicitHeight: contentHeight
                    anchors.verticalCenter: parent.verticalCenter
                    padding: 0
                    color: "white"
                    selectionColor: Qt.rgba(1, 1, 1, 0.3)
                    selectedTextColor: "white"
                    placeholderText: "Add a todo…"
                    font.pixelSize: 12
                    selectByMouse: true
                    text: todoState.newTodo
                    onTextEdited: todoState.newTodo = text
                    onAccepted: todoState.submit()
                    onPressed: todoState.takeKeyboard(field)
                    Keys.onEscapePressed: todoState.escape()
                    onActiveFocusChanged: todoState.inputFocused = activeFocus
                    Accessible.role: Accessible.EditableText
                    Accessible.name: placeholderText
                }
                Connections {
                    target: todoState
                    function onInputFocusedChanged() {
                        if (todoState.inputFocused)
                            field.forceActiveFocus()
                        else
                            field.focus = false
                    }
                }
            }
        }
    }

    DropArea {
        objectName: "todoDropArea"
        anchors.fill: card
        onEntered: drag => {
            if (!drag.hasText) {
                drag.accepted = false
                return
            }
            todoState.isDropTargeted = true
        }
        onExited: todoState.isDropTargeted = false
        onDropped: drop => {
            if (drop.hasText && todoState.drop(drop.text))
                drop.accept(Qt.CopyAction)
            todoState.isDropTargeted = false
        }
    }

    // The tooltip of the row button under the pointer (bell, calendar mark).
    CardToolTip {
        id: rowTip

        property Item target: null

        objectName: "todoTip"
        parent: target ? target : root
        shown: target !== null
    }

    // A removed row slides out toward the leading edge while it fades, over the list.
    function leave(item) {
        const ghost = ghostRow.createObject(list.contentItem, {
            x: item.x + item.snapshot().xOffset,
            y: item.y,
            width: item.width,
            snapshot: item.snapshot()
        })
        if (ghost)
            ghost.run()
    }
    Component {
        id: ghostRow

        TodoRow {
            id: ghost

            property var snapshot
            function run() { away.start() }

            column: null
            environment: null
            kit: rowKit
            model: snapshot
            index: 0
            ghost: true
            enabled: false

            ParallelAnimation {
                id: away
                NumberAnimation {
                    target: ghost
                    property: "x"
                    to: -ghost.width
                    duration: 220
                    easing.type: Easing.InCubic
                }
                NumberAnimation {
                    target: ghost
                    property: "opacity"
                    to: 0
                    duration: 220
                }
                onFinished: ghost.destroy()
            }
        }
    }
}
