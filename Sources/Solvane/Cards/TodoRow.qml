import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Solvane

// One todo of the column: the checkbox, the text or its inline editor, the bell while a reminder
// is set and the calendar mark, over the row's fill; behind it the hint of a sideways slide. The
// column moves it (offsets, stacking); the row ticks off, edits, clears its reminder and adds its
// date to the calendar. Press and hold and a right click ask for the quick menu.
Item {
    id: slot

    required property var model
    required property int index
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
            xOffset: xOffset.value
        }
    }

    objectName: "todoRow"
    height: body.height
    z: row.stacking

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
    // Offsets follow the gestures directly and spring back inside the state's springs.
    AnimatedValue {
        id: xOffset
        target: row.xOffset
        epsilon: 0.25
    }
    AnimatedValue {
        id: yOffset
        target: row.yOffset
        epsilon: 0.25
    }
    AnimatedValue {
        id: scaleValue
        target: row.scale
        epsilon: 0.0005
    }
    AnimatedValue {
        id: shadow
        target: row.shadowOpacity
        epsilon: 0.005
    }
    AnimatedValue {
        id: ring
        target: row.highlighted ? 1 : 0
        epsilon: 0.005
    }
    AnimatedValue {
        id: prioBar
        target: row.showPrioBar ? 1 : 0
        epsilon: 0.005
    }
    AnimatedValue {
        id: note
        target: row.showNote ? 1 : 0
        epsilon: 0.005
    }

    HoverHandler {
        enabled: !slot.ghost
        onHoveredChanged: hovered ? slot.column.pointerEntered(row.todoID) : slot.column.pointerExited(row.todoID)
    }

    Accessible.role: Accessible.ListItem
    Accessible.name: row.accessibleName

    Item {
        id: moved

        x: xOffset.value
        y: yOffset.value
        width: slot.width
        height: body.height

        Loader {
            objectName: "todoHint"
            anchors.fill: parent
            active: row.hintShown
            sourceComponent: Rectangle {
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

        Item {
            id: body

            width: moved.width
            height: Math.max(row.minimumHeight, content.implicitHeight + 2 * row.verticalMargin)
            transformOrigin: Item.Left
            scale: scaleValue.value

            Loader {
                anchors.fill: parent
                anchors.margins: -12
                active: shadow.value > 0.005
                sourceComponent: SoftShadow {
                    spread: 12
                    cornerRadius: 8
                    blur: 8
                    offsetY: 3
                    color: "black"
                    opacity: shadow.value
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
                active: ring.value > 0.005
                sourceComponent: Rectangle {
                    radius: 8
                    color: "transparent"
                    border.width: 1.5
                    border.color: ViewStyle.bellTint
                    opacity: ring.value
                }
            }
            Loader {
                x: 0
                y: 4
                width: 3
                height: body.height - 8
                active: prioBar.value > 0.005
                sourceComponent: Rectangle {
                    objectName: "todoPrioBar"
                    radius: 1.5
                    color: ViewStyle.orange
                    scale: Math.max(0.00001, prioBar.value)
                    opacity: prioBar.value
                }
            }

            // The whole row takes the click, the drag and the hold; its buttons take their own.
            MouseArea {
                id: pointer

                anchors.fill: parent
                enabled: !slot.ghost
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                preventStealing: true
                pressAndHoldInterval: 450
                function scenePoint(mouse) {
                    return mapToItem(null, mouse.x, mouse.y)
                }
                onPressed: mouse => {
                    if (mouse.button === Qt.RightButton)
                        slot.quickMenuRequested("actions")
                    else
                        slot.column.pointerPressed(row.todoID, scenePoint(mouse))
                }
                onPositionChanged: mouse => slot.column.pointerMoved(row.todoID, scenePoint(mouse))
                onReleased: mouse => {
                    if (mouse.button === Qt.LeftButton && slot.column.pointerReleased(row.todoID, scenePoint(mouse)))
                        row.toggle()
                }
                onPressAndHold: mouse => {
                    if (mouse.button !== Qt.LeftButton || slot.column.isDragging(row.todoID))
                        return
                    slot.column.pointerHeld(row.todoID)
                    slot.quickMenuRequested("remind")
                }
                onCanceled: slot.column.pointerCanceled(row.todoID)
            }

            RowLayout {
                id: content

                x: row.horizontalMargin
                width: body.width - 2 * row.horizontalMargin
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                T.CheckBox {
                    id: checkbox

                    objectName: "todoCheckbox"
                    Layout.alignment: row.expanded ? Qt.AlignTop : Qt.AlignVCenter
                    Layout.topMargin: row.expanded ? 1 : 0
                    implicitWidth: implicitContentWidth
                    implicitHeight: implicitContentHeight
                    padding: 0
                    spacing: 0
                    // The store decides: a click asks the row, the box shows what the todo is.
                    checked: row.done
                    nextCheckState: function () { return checkState }
                    indicator: null
                    contentItem: SymbolText {
                        id: checkSymbol
                        name: row.checkSymbol
                        size: 13
                        color: row.checkColor
                    }
                    background: null
                    onClicked: row.toggle()
                    Accessible.name: row.text
                    Accessible.onPressAction: clicked()
                    Accessible.onToggleAction: clicked()

                    // A short bounce each time the todo is ticked off or opened again.
                    property bool done: row.done
                    onDoneChanged: bounce.restart()
                    SequentialAnimation {
                        id: bounce
                        NumberAnimation {
                            target: checkSymbol
                            property: "scale"
                            to: 1.25
                            duration: 110
                            easing.type: Easing.OutQuad
                        }
                        NumberAnimation {
                            target: checkSymbol
                            property: "scale"
                            to: 1
                            duration: 220
                            easing.type: Easing.OutBack
                        }
                    }
                }

                Loader {
                    objectName: "todoEditorSlot"
                    Layout.fillWidth: true
                    Layout.alignment: row.expanded ? Qt.AlignTop : Qt.AlignVCenter
                    active: row.isEditing
                    visible: active
                    sourceComponent: T.TextField {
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

                Column {
                    visible: !row.isEditing
                    readonly property real naturalWidth: Math.ceil(Math.max(label.implicitWidth,
                                                                  noteLoader.item ? noteLoader.item.implicitWidth : 0)) + 1
                    Layout.fillWidth: true
                    Layout.preferredWidth: naturalWidth
                    Layout.maximumWidth: naturalWidth
                    Layout.alignment: row.expanded ? Qt.AlignTop : Qt.AlignVCenter
                    spacing: 1

                    PlainText {
                        id: label

                        objectName: "todoText"
                        width: parent.width
                        text: row.text
                        size: 12
                        opacity: row.textOpacity
                        font.strikeout: row.done
                        wrapMode: row.expanded ? Text.Wrap : Text.NoWrap
                        elide: row.expanded ? Text.ElideNone : Text.ElideRight
                        maximumLineCount: row.expanded ? 1000 : 1
                        Accessible.ignored: true
                    }
                    Loader {
                        id: noteLoader

                        width: parent.width
                        active: note.value > 0.005
                        visible: active
                        sourceComponent: PlainText {
                            objectName: "todoSourceNote"
                            text: row.noteText
                            size: 9
                            opacity: 0.38 * note.value
                            elide: Text.ElideRight
                        }
                    }
                }

                Loader {
                    Layout.alignment: row.expanded ? Qt.AlignTop : Qt.AlignVCenter
                    Layout.topMargin: row.expanded ? 2 : 0
                    active: row.showBell
                    visible: active
                    sourceComponent: SymbolButton {
                        objectName: "todoBell"
                        padding: 0
                        text: "Clear reminder"
                        symbol: row.bellSymbol
                        size: 9
                        color: ViewStyle.bellTint
                        onClicked: row.clearReminder()

                        CardToolTip {
                            text: row.bellTooltip
                            shown: parent.hovered
                        }
                    }
                }

                Loader {
                    Layout.alignment: row.expanded ? Qt.AlignTop : Qt.AlignVCenter
                    Layout.topMargin: row.expanded ? 2 : 0
                    active: row.showInCalendar || row.showChip
                    visible: active
                    sourceComponent: row.showInCalendar ? inCalendar : chip
                }

                // Keeps the bell and the mark beside the text; the editor takes the whole width.
                Item {
                    Layout.fillWidth: !row.isEditing
                    Layout.minimumWidth: 2
                }
            }
        }
    }

    Component {
        id: inCalendar

        SymbolText {
            objectName: "todoInCalendar"
            name: "calendar.badge.checkmark"
            size: 9
            color: Qt.rgba(ViewStyle.green.r, ViewStyle.green.g, ViewStyle.green.b, 0.8)
            Accessible.role: Accessible.StaticText
            Accessible.name: row.inCalendarText

            HoverHandler {
                id: markHover
            }
            CardToolTip {
                text: row.inCalendarText
                shown: markHover.hovered
            }
        }
    }
    Component {
        id: chip

        SymbolButton {
            objectName: "todoCalendarChip"
            padding: 0
            text: "Add to Calendar"
            symbol: "calendar.badge.plus"
            size: 9.5
            color: ViewStyle.bellTint
            onClicked: row.addToCalendar()

            CardToolTip {
                text: row.chipTooltip
                shown: parent.hovered
            }
        }
    }
}
