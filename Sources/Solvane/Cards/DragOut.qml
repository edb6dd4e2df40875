import QtQuick

// Where a card can be dragged out from: started() once per press, when the pointer has moved
// far enough with the button held (the drag handler may wake more than once in one press).
Item {
    id: root

    property bool startedThisPress: false

    signal started()

    anchors.fill: parent

    TapHandler {
        onPressedChanged: if (pressed) root.startedThisPress = false
    }
    DragHandler {
        target: null
        onActiveChanged: {
            if (!active || root.startedThisPress)
                return
            root.startedThisPress = true
            root.started()
        }
    }
}
