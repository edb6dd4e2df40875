import QtQuick
import Solvane

// The content of the open card, in the space the root view offers it (top-aligned). Its
// views, and what they write back into the view model (the measured brief height, the count of
// open menus), come with the card itself.
Item {
    required property NotchEnvironment environment
}
