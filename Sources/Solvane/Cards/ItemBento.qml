import QtQuick
import QtQuick.Controls.Basic
import Solvane

// The card of one bullet: its text without the Join link (struck through and dimmed when
// cleared), the Join capsule of a meeting link, the PRIO fill, border and bar. It follows a
// two-finger swipe while hovered and shows behind it what letting go will do; right-click for
// "Copy" and "Add to Todos"; dragged, it carries the bullet to the todo list; held, it opens its
// reminder menu (which adds the bullet to the todos). Every value comes from the row of its
// bullet, the brief column's swipe coordinator and its quick menu's state.
Item {
    id: root

    required property NotchEnvironment environment
    required property BriefColumnState column
    required property string key
    required property string markdown
    required property string display
    required property string name
    required property bool prio
    required property bool cleared
    required property url joinUrl
    required property bool join
    required property bool imminent

    readonly property QuickMenuState quickMenu: quick

    readonly property ItemSwipeCoordinator swipe: column.swipe
    readonly property real xOffset: BriefLook.xOffset(key, swipe.hovered, swipe.hoveredKey, swipe.swipeX)
    readonly property var hint: BriefLook.swipeHint(hintX, cleared)
    // The hint keeps the look it had while it fades out behind the card springing back.
    property real hintX: 0

    objectName: "bulletCard"
    implicitHeight: Math.max(label.implicitHeight, join ? capsule.implicitHeight : 0) + 12

    Accessible.role: Accessible.ListItem
    Accessible.name: name

    onXOffsetChanged: if (BriefLook.swipeHint(xOffset, cleared).shown) hintX = xOffset

    // Without a spring of their own these follow the change's animation (the swipe's release,
    // the hover's, an undo's) or jump with it: the card follows the fingers.
    AnimatedValue {
        id: offset
        target: root.xOffset
    }
    AnimatedValue {
        id: hintShown
        target: BriefLook.swipeHint(root.xOffset, root.cleared).shown ? 1 : 0
        epsilon: 0.005
    }
    AnimatedValue {
        id: prioFraction
        target: root.prio ? 1 : 0
        epsilon: 0.005
    }
    AnimatedValue {
        id: clearedFraction
        target: root.cleared ? 1 : 0
        epsilon: 0.005
    }
    AnimatedValue {
        id: hover
        target: hoverHandler.hovered ? 1 : 0
        response: 0.28
        dampingFraction: 0.7
        epsilon: 0.005
    }

    Rectangle {
        objectName: "swipeHint"
        anchors.fill: parent
        radius: 10
        visible: hintShown.value > 0.01
        opacity: Math.min(1, hintShown.value)
        color: root.hint.fill

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: root.hint.leading ? 10 : parent.width - width - 10
            spacing: 4

            SymbolText {
                anchors.verticalCenter: parent.verticalCenter
                name: root.hint.symbol
                size: 9
                color: root.hint.labelColor
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.hint.label
                size: 9
                font.weight: Font.Bold
                color: root.hint.labelColor
            }
        }
    }

    Item {
        id: moving

        x: offset.value
        width: root.width
        height: root.height
        transformOrigin: Item.Left
        scale: BriefLook.bulletScale(hover.value)

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: BriefLook.bulletFill(prioFraction.value, hover.value)
            border.width: 1
            border.color: BriefLook.bulletStroke(prioFraction.value)
        }
        Rectangle {
            objectName: "prioBar"
            x: 2
            y: 5
            width: 3
            height: Math.max(0, parent.height - 10)
            radius: 1.5
            color: ViewStyle.orange
            visible: prioFraction.value > 0.01
            scale: prioFraction.value
            opacity: Math.min(1, prioFraction.value)
        }
        RenderedLabel {
            id: label

            property bool markdownRendered: true

            x: 8
            y: 6
            width: parent.width - 16 - (root.join ? capsule.width + 7 : 0)
            markdown: root.display
            font.strikeout: root.cleared
            opacity: BriefLook.bulletTextOpacity(clearedFraction.value)
            lineHeightMode: Text.FixedHeight
            lineHeight: metrics.lineSpacing + 2.5
            Accessible.ignored: true

            FontMetrics {
                id: metrics
                font: label.font
            }
        }
        JoinCapsule {
            id: capsule

            objectName: "bulletJoin"
            x: parent.width - width - 8
            y: 6
            visible: root.join
            environment: root.environment
            url: root.joinUrl
            imminent: root.imminent
        }
        QuickMenuHost {
            environment: root.environment
            menu: quick
        }
    }

    HoverHandler {
        id: hoverHandler
        onHoveredChanged: hovered ? root.swipe.pointerEntered(root.key, root.markdown) : root.swipe.pointerExited(root.key)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        // Its own: the panel's menu behind it does not open as well.
        gesturePolicy: TapHandler.WithinBounds
        onTapped: menu.popup()
    }
    // The press and hold that opens the reminder menu; it only watches, so drags still start.
    PointHandler {
        acceptedButtons: Qt.LeftButton
        onActiveChanged: active && (point.pressedButtons & Qt.LeftButton) ? quick.hold.press(point.scenePressPosition)
                                                                          : quick.hold.release()
        onPointChanged: if (active) quick.hold.move(point.scenePosition)
    }
    DragOut {
        onStarted: root.column.startBulletDrag(root, root.key, root.markdown)
    }

    QuickMenuState {
        id: quick

        environment: root.environment
        kind: QuickMenuState.Bullet
        itemKey: root.key
        markdown: root.markdown
    }
    CardMenu {
        id: menu

        objectName: "bulletMenu"
        environment: root.environment

        Action {
            text: "Copy"
            onTriggered: root.column.copyBullet(root.key, root.markdown)
        }
        Action {
            text: "Add to Todos"
            onTriggered: root.column.addBulletToTodos(root.key, root.markdown)
        }
    }
}
