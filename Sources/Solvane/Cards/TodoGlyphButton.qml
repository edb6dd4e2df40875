import QtQuick
import Solvane

// A small symbol that acts as a button inside a todo row, made light (no control behind it),
// since a long list has many: a tap clicks it, the list behind it never sees the press, and the
// pointer resting on it shows its tooltip. text names it for screen readers.
SymbolText {
    id: button

    property string text
    property string tooltip
    readonly property bool hovered: hover.hovered

    signal clicked()

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()

    HoverHandler {
        id: hover
    }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.clicked()
    }
    Loader {
        active: button.hovered && button.tooltip !== ""
        sourceComponent: CardToolTip {
            parent: button
            text: button.tooltip
            shown: true
        }
    }
}
