import QtQuick
import QtQuick.Templates as T
import Solvane

// A tooltip of the card: plain text on the card's dark popover look, shown over its parent
// after a short rest of the pointer. Like every popup it lives in the panel's overlay.
//
//   CardToolTip { text: "In your calendar"; shown: hover.hovered }
T.ToolTip {
    id: tip

    property bool shown: false

    visible: shown && text !== ""
    delay: 500
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: -height - 6
    margins: 4
    padding: 6
    closePolicy: T.Popup.NoAutoClose
    implicitWidth: Math.min(260, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    contentItem: PlainText {
        text: tip.text
        size: 10.5
        opacity: 0.9
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        radius: 6
        color: Qt.rgba(0.11, 0.11, 0.12, 0.97)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
}
