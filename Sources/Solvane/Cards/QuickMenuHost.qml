import QtQuick
import Solvane

// What a card carries of its quick menu: the hold ring over the card, the menu popover and the
// custom reminder sheet beside it. Each is made only while it shows, so a list of hundreds of
// cards pays for none of them.
Item {
    id: host

    required property NotchEnvironment environment
    required property QuickMenuState menu
    // Where the popovers stand: beside the card's trailing edge, or its leading edge where the
    // card ends at the panel's side.
    property bool leading: false
    // A popover stays made while it is still on screen (closing).
    property bool menuShown: false
    property bool sheetShown: false

    anchors.fill: parent

    Loader {
        anchors.fill: parent
        active: host.menu.hold.ringShown
        sourceComponent: HoldRing {
            objectName: "holdRing"
            radius: host.menu.ringRadius
            progress: host.menu.hold.progress
        }
    }
    Loader {
        active: host.menu.open || host.menuShown
        sourceComponent: QuickMenu {
            parent: host
            onVisibleChanged: host.menuShown = visible
            x: host.leading ? -width - 8 : host.width + 8
            environment: host.environment
            menu: host.menu
        }
    }
    Loader {
        active: host.menu.sheet.open || host.sheetShown
        sourceComponent: ReminderSheetView {
            parent: host
            onVisibleChanged: host.sheetShown = visible
            x: host.leading ? -width - 8 : host.width + 8
            environment: host.environment
            menu: host.menu
        }
    }
}
