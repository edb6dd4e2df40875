import QtQuick
import Solvane

// One row of a quick menu: its title, the highlight under the pointer (hover, or press-drag from
// the held card), a click that chooses it, and its frame in the window, reported each time it
// shows. Rows drop in one after another as the page appears.
Item {
    id: row

    required property QuickMenuState menu
    // The menu popover: it asks its rows to report their frames again.
    required property QtObject host
    required property int index
    required property string modelData
    // The menu's state may go first when the card goes away with the menu open.
    readonly property bool highlighted: (menu !== null && menu.highlight === index) || hover.hovered
    property bool appeared: false

    objectName: "quickMenuRow"

    width: parent ? parent.width : 0
    implicitHeight: title.implicitHeight + 10

    Accessible.role: Accessible.MenuItem
    Accessible.name: modelData
    Accessible.onPressAction: row.menu.rowClicked(row.index)

    function reportFrame() {
        if (menu && visible && Window.window)
            menu.setRowFrame(index, mapToItem(null, 0, 0, width, height));
    }

    Component.onCompleted: {
        appeared = true;
        Qt.callLater(reportFrame);
    }
    onYChanged: Qt.callLater(reportFrame)
    onHeightChanged: Qt.callLater(reportFrame)
    onVisibleChanged: Qt.callLater(reportFrame)

    Connections {
        target: row.host
        function onReportFrames() {
            row.reportFrame();
        }
    }

    AnimatedValue {
        id: drop
        target: row.appeared ? 1 : 0
        response: 0.45
        dampingFraction: 0.7
        delay: row.menu ? row.menu.appearDelay(row.index) : 0
        epsilon: 0.002
    }

    // The drawn row moves and fades while its frame stays put.
    Item {
        id: face

        width: row.width
        height: row.height
        opacity: Math.max(0, Math.min(1, drop.value))
        transform: [
            Scale {
                origin.x: face.width / 2
                origin.y: 0
                xScale: 0.96 + 0.04 * drop.value
                yScale: 0.96 + 0.04 * drop.value
            },
            Translate {
                y: -14 * (1 - drop.value)
            }
        ]

        Rectangle {
            objectName: "quickMenuRowHighlight"
            anchors.fill: parent
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.12)
            visible: row.highlighted
        }
        PlainText {
            id: title

            x: 8
            y: 5
            width: parent.width - 16
            text: row.modelData
            size: 12.5
            color: row.menu && row.menu.isDestructive(row.index) ? Qt.rgba(ViewStyle.red.r, ViewStyle.red.g, ViewStyle.red.b, 0.9) : "white"
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }

    HoverHandler {
        id: hover
    }
    TapHandler {
        onTapped: row.menu.rowClicked(row.index)
    }
}
