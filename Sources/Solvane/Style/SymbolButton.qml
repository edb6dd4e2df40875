import QtQuick
import QtQuick.Templates as T
import Solvane

// A plain button showing one symbol: no bezel, no background, the whole padded square takes the
// click. text names it for screen readers by what it does ("Older brief"); while disabled it is
// drawn dimmed and ignores clicks.
T.AbstractButton {
    id: control

    property string symbol
    property real size: 11
    property color color: "white"
    property real symbolOpacity: 1

    hoverEnabled: true
    padding: 3
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.35

    contentItem: SymbolText {
        name: control.symbol
        size: control.size
        color: control.color
        opacity: control.symbolOpacity
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: null

    Accessible.name: text
    // Qt 6.4 does not press a templates button from the accessibility tree by itself.
    Accessible.onPressAction: clicked()
}
