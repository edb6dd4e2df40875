import QtQuick
import Solvane

// The brief column's place in the card: everything the left column leaves between the schedule
// card and the now-playing strip. Its sections, cards and swipes come with the brief column.
Item {
    id: root

    required property NotchEnvironment environment

    objectName: "briefColumn"
}
