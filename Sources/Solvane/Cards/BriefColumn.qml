import QtQuick
import Solvane

// The brief in the left column of the card: the recap at the top, always open, then the other
// sections as an accordion of section cards, and on today's brief the priorities it no longer
// mentions. It scrolls by wheel and touchpad only (a drag belongs to the bullets) and reports
// its content's height, which sizes the card. Without sections: the empty state, centred.
Item {
    id: root

    required property NotchEnvironment environment

    objectName: "briefColumn"

    BriefColumnState {
        id: brief
        environment: root.environment
    }

    Rectangle {
        objectName: "briefEmptyState"
        visible: !brief.hasSections
        width: root.width
        height: emptyText.implicitHeight + 20
        y: Math.round((root.height - height) / 2)
        radius: 14
        color: Qt.rgba(1, 1, 1, 0.08)

        Column {
            id: emptyText

            x: 10
            y: 10
            width: parent.width - 20
            spacing: 5

            Row {
                spacing: 4
                opacity: 0.6
                Accessible.role: Accessible.StaticText
                Accessible.name: brief.emptyTitle

                PlainText {
                    text: brief.emptyTitleSymbol
                    size: 11
                    font.family: ViewStyle.emojiFamily
                    Accessible.ignored: true
                }
                PlainText {
                    text: brief.emptyTitleWords
                    size: 11
                    font.weight: Font.DemiBold
                    Accessible.ignored: true
                }
            }
            PlainText {
                width: parent.width
                text: brief.emptyMessage
                size: 12
                opacity: 0.7
                wrapMode: Text.Wrap
            }
        }
    }

    Flickable {
        id: scroll

        objectName: "briefScroll"
        anchors.fill: parent
        visible: brief.hasSections
        clip: true
        interactive: false
        contentWidth: width
        contentHeight: content.height

        WheelHandler {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => scroll.contentY = brief.scrolled(scroll.contentY, scroll.contentHeight, scroll.height,
                                                                  event.pixelDelta.y, event.angleDelta.y)
        }

        Column {
            id: content

            objectName: "briefContent"
            width: scroll.width
            spacing: 6

            onHeightChanged: brief.contentLaidOut(height)
            Component.onCompleted: brief.contentLaidOut(height)

            Rectangle {
                objectName: "recapIntro"
                visible: brief.hasRecap && brief.recapIntro.length > 0
                width: parent.width
                height: recapText.implicitHeight + 20
                radius: 14
                color: Qt.rgba(1, 1, 1, 0.08)

                RenderedLabel {
                    id: recapText

                    property bool markdownRendered: true

                    x: 10
                    y: 10
                    width: parent.width - 20
                    markdown: brief.recapIntro
                    opacity: 0.92
                    lineHeightMode: Text.FixedHeight
                    lineHeight: recapMetrics.lineSpacing + 2.5

                    FontMetrics {
                        id: recapMetrics
                        font: recapText.font
                    }
                }
            }
            Repeater {
                model: brief.recapBullets

                ItemBento {
                    width: content.width
                    environment: root.environment
                    column: brief
                }
            }
            Repeater {
                model: brief.sections

                SectionBento {
                    width: content.width
                    environment: root.environment
                    column: brief
                }
            }
            // The priorities the brief missed come down from the top edge as they appear.
            Item {
                id: missedSlot

                readonly property real settled: missed.present ? missedCard.implicitHeight : 0

                width: content.width
                height: Math.max(0, missed.progress * missedCard.implicitHeight)
                visible: missed.shown
                clip: true
                onSettledChanged: brief.setSettlingHeight("missed", settled - height)
                onHeightChanged: brief.setSettlingHeight("missed", settled - height)

                Presence {
                    id: missed
                    present: brief.hasMissed
                }
                SectionBento {
                    id: missedCard

                    objectName: "missedSection"
                    y: -(1 - missed.progress) * height
                    width: parent.width
                    height: implicitHeight
                    opacity: missed.opacity
                    environment: root.environment
                    column: brief
                    key: String(brief.missedID)
                    title: brief.missedTitle
                    intro: ""
                    count: brief.missedCount
                    open: brief.missedOpen
                    bullets: brief.missedBullets
                }
            }
        }
    }
}
