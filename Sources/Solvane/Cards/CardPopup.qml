import QtQuick
import QtQuick.Templates as T
import Solvane

// A popover or sheet of the card, shown beside the item it is declared in (its parent), on that
// item's trailing side and kept inside the panel. Qt 6.4 popups live in their window's overlay:
// while it is open the panel takes the pointer over it too (NotchRootView's PopupRegion), and
// while it is shown it counts 1 in the view model's reminderUIOpen, so the notch stays open;
// a popup that goes away open gives its 1 back.
//
//   CardPopup { id: menu; environment: root.environment; Column { ... } }   menu.open()
T.Popup {
    id: popup

    required property NotchEnvironment environment
    // Whether it counts in reminderUIOpen itself (false: its owner's C++ state counts it).
    property bool counted: true

    x: parent ? parent.width + 8 : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    margins: 4
    padding: 8
    modal: false
    dim: false
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    background: Rectangle {
        radius: 10
        color: Qt.rgba(0.11, 0.11, 0.12, 0.97)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    ReminderUIGuard {
        environment: popup.environment
        open: popup.visible && popup.counted
    }
}
