import QtQuick
import Solvane

// The todo column's place in the card: the right column, 232 wide, the card's full height.
// Its rows, the add field and the gestures come with the todo column.
Item {
    id: root

    required property NotchEnvironment environment

    objectName: "todoColumn"
}
