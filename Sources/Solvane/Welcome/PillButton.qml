import QtQuick
import QtQuick.Templates as T
import Solvane

// The tour's pill button: white and black-lettered when prominent (the page's main action),
// faintly filled with a thin outline otherwise. It shrinks to 96 % while pressed.
T.AbstractButton {
    id: control

    property bool prominent: false
    // A symbol before the title (a symbol name), or none.
    property string symbol: ""

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 22
    rightPadding: 22
    topPadding: 10
    bottomPadding: 10
    font.family: ViewStyle.fontFamily
    font.pixelSize: 13  // the tour's half sizes round down: QML pixel sizes are whole numbers
    font.weight: Font.DemiBold
    focusPolicy: Qt.TabFocus

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: control.clicked()

    AnimatedValue {
        id: press

        target: control.pressed ? 0.96 : 1
        response: OB.tightSpringResponse
        dampingFraction: OB.tightSpringDamping
        epsilon: 0.001
    }
    scale: press.value

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight

        Row {
            id: label

            anchors.centerIn: parent
            spacing: 6

            SymbolText {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.symbol !== ""
                name: control.symbol
                size: control.font.pixelSize
                color: title.color
            }
            PlainText {
                id: title

                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control.prominent ? "black" : OB.text
            }
        }
    }

    background: Rectangle {
        implicitHeight: 36
        radius: height / 2
        color: control.prominent ? "white" : Qt.rgba(1, 1, 1, 0.1)
        border.width: 1
        border.color: control.prominent ? "transparent" : Qt.rgba(1, 1, 1, 0.12)
        antialiasing: true

        // Where the keyboard is, for Tab and Space.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: OB.accentSoft
            visible: control.visualFocus
            antialiasing: true
        }
    }
}
