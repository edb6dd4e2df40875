import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Solvane

// The collapsible card of one brief section: a header with the title, the number of its bullets
// while closed and a chevron; open, the intro (copied and dragged as its raw markdown) and one
// bullet card per bullet shown. The brief column decides which card is open.
Item {
    id: root

    required property NotchEnvironment environment
    required property BriefColumnState column
    required property string key
    required property string title
    required property string intro
    required property int count
    required property bool open
    required property KeyedListModel bullets

    readonly property int sectionID: Number(key)
    // The body's share of the card, along the accordion's spring.
    readonly property real bodyHeight: 7 + body.implicitHeight

    objectName: "sectionCard"
    implicitHeight: 20 + header.height + openness.value * bodyHeight
    clip: true

    AnimatedValue {
        id: openness
        target: root.open ? 1 : 0
        epsilon: 0.002
    }
    AnimatedValue {
        id: hover
        target: hoverHandler.hovered ? 1 : 0
        response: 0.22
        dampingFraction: 1.0
        epsilon: 0.005
    }

    // The column reports the height the card is on its way to.
    readonly property real settling: ((root.open ? 1 : 0) - openness.value) * bodyHeight
    onSettlingChanged: column.setSettlingHeight("section " + key, settling)
    Component.onDestruction: column.setSettlingHeight("section " + key, 0)

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: BriefLook.sectionFill(root.open, hover.value)
    }

    T.AbstractButton {
        id: header

        objectName: "sectionHeader"
        x: 10
        y: 10
        width: root.width - 20
        height: Math.max(titleText.implicitHeight, badge.visible ? badge.height : 0, chevron.implicitHeight)
        text: root.title
        onClicked: root.column.toggle(root.sectionID)
        Accessible.name: root.title
        Accessible.onPressAction: clicked()

        PlainText {
            id: titleText

            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - 4 - (badge.visible ? badge.width + 6 : 0) - chevron.width - 6)
            text: root.title
            size: 11.5
            font.weight: Font.DemiBold
            opacity: BriefLook.sectionTitleOpacity(openness.value)
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }
        Rectangle {
            id: badge

            objectName: "sectionBadge"
            anchors.verticalCenter: parent.verticalCenter
            x: chevron.x - 6 - width
            visible: BriefLook.badgeShown(root.open, root.count)
            width: badgeText.implicitWidth + 10
            height: badgeText.implicitHeight + 3
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.12)

            DigitText {
                id: badgeText

                objectName: "sectionBadgeText"
                x: 5
                y: 1.5
                text: String(root.count)
                size: 9.5
                weight: Font.Bold
                color: Qt.rgba(1, 1, 1, 0.5)
            }
        }
        SymbolText {
            id: chevron

            anchors.verticalCenter: parent.verticalCenter
            x: parent.width - width
            name: "chevron.down"
            size: 9
            font.bold: true
            opacity: 0.5
            rotation: BriefLook.chevronRotation(openness.value)
            Accessible.ignored: true
        }
    }

    // The body comes down from under the header as the card opens.
    Item {
        x: 10
        y: header.y + header.height + 7
        width: root.width - 20
        height: Math.max(0, root.height - y - 10)
        clip: true
        visible: body.active

        Loader {
            id: body

            y: -(1 - openness.value) * implicitHeight
            width: parent.width
            // Built while open or on its way closed; a closed card holds no bullet cards.
            active: root.open || openness.value > 0.002
            opacity: Math.min(1, openness.value)

            sourceComponent: Column {
                spacing: 5

                RenderedLabel {
                    id: introText

                    property bool markdownRendered: true

                    objectName: "sectionIntro"
                    visible: root.intro.length > 0
                    width: parent.width
                    markdown: root.intro
                    opacity: 0.92
                    lineHeightMode: Text.FixedHeight
                    lineHeight: introMetrics.lineSpacing + 2.5

                    FontMetrics {
                        id: introMetrics
                        font: introText.font
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        // Its own: the panel's menu behind it does not open as well.
                        gesturePolicy: TapHandler.WithinBounds
                        onTapped: introMenu.popup()
                    }
                    DragOut {
                        onStarted: root.column.startIntroDrag(introText, root.intro)
                    }
                    CardMenu {
                        id: introMenu

                        environment: root.environment

                        Action {
                            text: "Copy"
                            onTriggered: root.column.copyIntro(root.intro)
                        }
                    }
                }
                Repeater {
                    model: root.bullets

                    ItemBento {
                        width: parent ? parent.width : 0
                        environment: root.environment
                        column: root.column
                    }
                }
            }
        }
    }

    HoverHandler {
        id: hoverHandler
    }
}
