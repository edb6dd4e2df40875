import QtQuick
import Solvane

// The quick menu's popover beside its card: the header and the rows of the current page. It
// follows its state's open flag; a close by Escape or a press outside tells the state. The rows
// are made each time the menu opens and each time the page changes, so they drop in again.
CardPopup {
    id: popup

    required property QuickMenuState menu

    // Asks every row to report its frame again (the popover moved or finished opening).
    signal reportFrames

    objectName: "quickMenu"
    counted: false
    focus: true
    padding: 8
    contentWidth: menu.menuWidth - 16
    contentHeight: content.item ? content.item.implicitHeight : 0

    // Made when the menu opens (a Loader on the card), so it opens at once.
    Component.onCompleted: if (menu.open)
        open()
    onOpened: reportFrames()
    // The popover moves with its card (a hover's scale, a swipe) without its own x and y
    // changing: its item's place does.
    Connections {
        target: popup.contentItem ? popup.contentItem.parent : null
        function onXChanged() {
            Qt.callLater(popup.reportFrames)
        }
        function onYChanged() {
            Qt.callLater(popup.reportFrames)
        }
    }
    onClosed: menu.dismiss()

    Connections {
        target: popup.menu
        function onOpenChanged() {
            if (popup.menu.open)
                popup.open();
            else
                popup.close();
        }
    }

    Loader {
        id: content

        width: popup.contentWidth
        active: popup.menu.open

        sourceComponent: Column {
            spacing: 2
            // The window the rows are in, for the pointer's way from any window onto them.
            Window.onWindowChanged: popup.menu.menuWindow = Window.window
            Component.onCompleted: popup.menu.menuWindow = Window.window

            PlainText {
                objectName: "quickMenuHeader"
                leftPadding: 8
                rightPadding: 8
                bottomPadding: 4
                width: parent.width
                text: popup.menu.header
                size: 10.5
                font.weight: Font.DemiBold
                opacity: 0.55
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                model: popup.menu.options

                QuickMenuRow {
                    menu: popup.menu
                    host: popup
                }
            }
        }
    }
}
