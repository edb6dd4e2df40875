import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Solvane

// The whole content of the notch panel: the notch body hanging from the top centre, the unread
// dot and the card laid over it, and the context menu. Every value comes from rootState.
Item {
    id: root

    required property NotchRootState rootState
    required property NotchEnvironment environment

    // The body's current frame with its flares (and every open menu, popover or sheet), in panel
    // coordinates: the panel takes the pointer there only.
    readonly property rect bodyRect: rootState.bodyRect

    Binding {
        target: root.rootState
        property: "panelWidth"
        value: root.width
    }
    Binding {
        target: root.rootState
        property: "contextMenuOpen"
        value: menu.opened
    }
    // The context menu and the card's popovers live in the window's overlay.
    PopupRegion {
        id: popups
        relativeTo: root
    }
    Binding {
        target: root.rootState
        property: "menuRect"
        value: popups.rect
    }

    Item {
        id: notch

        x: (root.width - width) / 2
        y: 0
        width: root.rootState.bodyWidth.value
        height: root.rootState.bodyHeight.value
        // Hover and clicks follow the outline, flares included.
        containmentMask: root.rootState
        Accessible.role: Accessible.Pane
        Accessible.name: "Morvelle"

        BackdropBlurView {
            anchors.fill: parent
            visible: root.rootState.blobVisible
            cornerRadius: root.rootState.backdropCornerRadius
            translucency: root.rootState.translucency
            clipsToNotchShape: true
            clipBottomRadius: root.rootState.bottomRadius.value
            clipTopRadius: root.rootState.topRadius.value
        }

        NotchBody {
            x: -margin
            width: parent.width + 2 * margin
            height: parent.height
            margin: 12
            visible: root.rootState.blobVisible
            rootState: root.rootState
        }

        Item {
            id: overlay

            anchors.fill: parent
            clip: true

            UnreadIndicator {
                width: root.rootState.notchWidth
                height: root.rootState.notchHeight
                x: (parent.width - width) / 2
                opacity: root.rootState.dotOpacity.value
                visible: opacity > 0
            }

            // Kept while closed (transparent, shifted up, taking no input), so the card's
            // views keep their state across foldings.
            Item {
                width: root.rootState.cardWidth
                height: root.rootState.cardFrameHeight.value
                x: (parent.width - width) / 2
                y: root.rootState.cardOffset.value
                opacity: root.rootState.openProgress.value
                enabled: root.rootState.expanded

                BriefingCard {
                    x: 16
                    y: root.rootState.notchHeight - 2
                    width: parent.width - 32
                    height: Math.max(0, parent.height - (root.rootState.notchHeight - 2) - 14)
                    environment: root.environment
                }
            }
        }

        HoverHandler {
            onHoveredChanged: root.rootState.hoverChanged(hovered)
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: eventPoint => menu.popup(notch, eventPoint.position.x, eventPoint.position.y)
        }
    }

    Menu {
        id: menu

        objectName: "contextMenu"
        parent: T.Overlay.overlay
        palette.window: "#262628"
        palette.windowText: "white"
        palette.light: "#0a84ff"
        palette.midlight: "#0a6cd6"
        palette.highlightedText: "white"
        palette.mid: "#48484a"
        palette.dark: "#3a3a3c"

        Action {
            text: root.rootState.settingsMenuTitle
            onTriggered: root.rootState.openSettings()
        }
        Action {
            text: root.rootState.openFolderMenuTitle
            onTriggered: root.rootState.openBriefingsFolder()
        }
        MenuSeparator {}
        Action {
            text: root.rootState.quitMenuTitle
            onTriggered: root.rootState.quit()
        }
    }
}
