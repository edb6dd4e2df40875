import QtQuick
import QtQuick.Controls.Basic
import Solvane

// A context menu of a card, opened at the pointer with popup(). It lives in the panel's window
// and holds the notch open while it shows (a pointer over the menu is not over the notch), and
// gives that back if its card goes away with it open.
Menu {
    id: menu

    required property NotchEnvironment environment

    palette.window: "#262628"
    palette.windowText: "white"
    palette.light: "#0a84ff"
    palette.midlight: "#0a6cd6"
    palette.highlightedText: "white"
    palette.mid: "#48484a"
    palette.dark: "#3a3a3c"

    // Gone while open (its card went): closed first, so the panel's overlay lets go of the
    // pointer and the next click lands.
    Component.onDestruction: if (visible) close()

    ReminderUIGuard {
        environment: menu.environment
        open: menu.visible
    }
}
