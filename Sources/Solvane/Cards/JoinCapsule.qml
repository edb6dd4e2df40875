import QtQuick
import QtQuick.Templates as T
import Solvane

// The small "Join" pill that opens a meeting link: green with dark text while the meeting is
// imminent (the caller decides), white on a faint white otherwise; it grows a little while
// hovered, colours and scale following one hover spring. A click hands url to the desktop.
T.AbstractButton {
    id: capsule

    required property NotchEnvironment environment
    property url url
    property bool imminent

    readonly property color labelColor: CardLook.joinLabelColor(imminent, hover.value)

    text: "Join"
    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 4.5
    bottomPadding: 4.5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    scale: CardLook.joinScale(hover.value)

    AnimatedValue {
        id: hover
        target: capsule.hovered ? 1 : 0
        response: 0.25
        dampingFraction: 0.65
    }

    contentItem: Row {
        spacing: 4

        SymbolText {
            anchors.verticalCenter: parent.verticalCenter
            name: "video.fill"
            size: 8.5
            color: capsule.labelColor
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.text
            size: 10.5
            font.weight: Font.DemiBold
            color: capsule.labelColor
        }
    }
    background: Rectangle {
        radius: height / 2
        color: CardLook.joinFillColor(capsule.imminent, hover.value)
    }

    onClicked: environment.openUrl(url)
    Accessible.name: text
    // Qt 6.4 does not press a templates button from the accessibility tree by itself.
    Accessible.onPressAction: clicked()
}
