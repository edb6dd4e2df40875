import QtQuick
import QtQuick.Templates as T
import Solvane

// The welcome tour's window content: a rounded, blurred and tinted card with the header tile,
// the step dots, the current page sliding in and out, and the close button. Around the card a
// clear margin holds its shadow when the window manager composites (shadowMargin, else 0).
Item {
    id: root

    required property OnboardingState tour
    property real shadowMargin: 0

    readonly property real cardWidth: 560
    readonly property real cardHeight: 680
    readonly property real cardRadius: 26

    Accessible.role: Accessible.Window
    Accessible.name: root.tour.windowTitle

    SoftShadow {
        anchors.fill: parent
        visible: root.shadowMargin > 0
        spread: root.shadowMargin
        cornerRadius: root.cardRadius
        blur: 26
        offsetY: 10
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    Item {
        id: card

        objectName: "card"
        x: root.shadowMargin
        y: root.shadowMargin
        width: root.cardWidth
        height: root.cardHeight

        BackdropBlurView {
            anchors.fill: parent
            cornerRadius: root.cardRadius
            translucency: 0.85
        }
        // The background: a press that no control above takes moves the window.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onPressed: root.tour.backgroundPressed()
        }
        Rectangle {
            anchors.fill: parent
            radius: root.cardRadius
            color: Qt.rgba(0.051, 0.051, 0.067, 0.72)
            antialiasing: true
        }
        Rectangle {
            anchors.fill: parent
            radius: root.cardRadius
            antialiasing: true
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Qt.rgba(OB.accentSoft.r, OB.accentSoft.g, OB.accentSoft.b, 0.16)
                }
                GradientStop {
                    position: 0.5
                    color: "transparent"
                }
            }
        }

        Column {
            id: header

            y: 34
            width: parent.width
            spacing: 18

            Item {
                id: tile

                anchors.horizontalCenter: parent.horizontalCenter
                width: 52
                height: 52

                SoftShadow {
                    x: -32
                    y: -32
                    width: tile.width + 64
                    height: tile.height + 64
                    spread: 32
                    cornerRadius: 12
                    blur: 16
                    offsetY: 8
                    color: Qt.rgba(OB.accent.r, OB.accent.g, OB.accent.b, 0.5)
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    antialiasing: true
                    gradient: Gradient {
                        GradientStop { position: OB.tile[0].position; color: OB.tile[0].color }
                        GradientStop { position: OB.tile[1].position; color: OB.tile[1].color }
                        GradientStop { position: OB.tile[2].position; color: OB.tile[2].color }
                        GradientStop { position: OB.tile[3].position; color: OB.tile[3].color }
                        GradientStop { position: OB.tile[4].position; color: OB.tile[4].color }
                        GradientStop { position: OB.tile[5].position; color: OB.tile[5].color }
                    }
                }
                NotchMark {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 24 + 2 * topRadius
                    height: 10
                    bottomRadius: 3.5
                    topRadius: 2.5
                    color: "black"
                }
            }

            Row {
                objectName: "stepDots"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Accessible.role: Accessible.ProgressBar
                Accessible.name: root.tour.stepDescription

                Repeater {
                    model: 3

                    Rectangle {
                        required property int index
                        readonly property real fill: root.tour.dotFill(index).value

                        width: root.tour.dotWidth(index).value
                        height: 4
                        radius: 2
                        antialiasing: true
                        color: Qt.rgba(1 + fill * (OB.accentSoft.r - 1), 1 + fill * (OB.accentSoft.g - 1),
                                       1 + fill * (OB.accentSoft.b - 1), 0.12 + fill * 0.88)
                    }
                }
            }
        }

        // The page area: pages slide within the card's width.
        Item {
            id: pageArea

            y: header.y + header.height + 22
            width: parent.width
            height: parent.height - y - 30
            clip: true

            Repeater {
                model: 3

                Loader {
                    id: slot

                    required property int index
                    readonly property real shift: root.tour.pageShift(index, root.tour.page,
                                                                            root.tour.leavingPage,
                                                                            root.tour.transition.value)

                    x: 36 + shift * pageArea.width
                    width: pageArea.width - 72
                    opacity: root.tour.pageOpacity(index, root.tour.page, root.tour.leavingPage,
                                                         root.tour.transition.value)
                    visible: opacity > 0
                    enabled: index === root.tour.page
                    sourceComponent: index === 0 ? intro : index === 1 ? connect : done
                }
            }
        }

        Component {
            id: intro

            IntroPage {
                objectName: "introPage"
                tour: root.tour
            }
        }
        Component {
            id: connect

            ConnectPage {
                objectName: "connectPage"
                tour: root.tour
            }
        }
        Component {
            id: done

            DonePage {
                objectName: "donePage"
                tour: root.tour
            }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: 0.5
            radius: root.cardRadius - 0.5
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.09)
            antialiasing: true
        }

        T.AbstractButton {
            id: closeButton

            objectName: "closeButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 14
            anchors.rightMargin: 14
            width: 28
            height: 28
            text: root.tour.closeTitle
            focusPolicy: Qt.TabFocus
            containmentMask: QtObject {
                function contains(point: point): bool {
                    const dx = point.x - 14, dy = point.y - 14
                    return dx * dx + dy * dy <= 196
                }
            }
            onClicked: root.tour.close()
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: closeButton.clicked()

            background: Rectangle {
                radius: 14
                color: Qt.rgba(1, 1, 1, 0.08)
                border.width: closeButton.visualFocus ? 2 : 0
                border.color: OB.accentSoft
                antialiasing: true
            }
            contentItem: SymbolText {
                name: "xmark"
                size: 11
                font.weight: Font.DemiBold
                color: OB.secondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
