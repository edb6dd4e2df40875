import QtQuick
import QtQuick.Layouts
import Solvane

// The content of the open card, in the space the root view offers it (top-aligned): the header
// of the shown brief with the older, newer and settings buttons, then two columns. The left one
// stacks the schedule card (while a next meeting exists), the brief column and the now-playing
// strip (while a track exists); the right one is the todo column at its fixed width. The card
// and the root state outlive foldings, so the columns keep their view state.
Item {
    id: root

    required property NotchEnvironment environment

    objectName: "briefingCard"

    BriefingCardState {
        id: card
        environment: root.environment
    }
    ScheduleBentoState {
        id: scheduleState
        environment: root.environment
    }
    NowPlayingStripState {
        id: stripState
        environment: root.environment
    }
    // Only presence animates the left column: a new meeting or track in place of the old one does not.
    Presence {
        id: meeting
        present: scheduleState.present
    }
    Presence {
        id: track
        present: stripState.present
    }

    RowLayout {
        id: header

        width: root.width
        spacing: 8

        SymbolText {
            objectName: "headerSymbol"
            name: card.symbolName
            size: 13
            color: card.recapMode ? ViewStyle.bellTint : ViewStyle.orange
            Accessible.ignored: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            PlainText {
                objectName: "headerTitle"
                Layout.fillWidth: true
                text: card.title
                size: 13
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            PlainText {
                objectName: "headerDate"
                Layout.fillWidth: true
                text: card.dateLabel
                size: 10.5
                opacity: 0.5
                wrapMode: Text.Wrap
            }
        }
        Row {
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            SymbolButton {
                objectName: "olderButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Older brief"
                symbol: "chevron.left"
                symbolOpacity: 0.7
                enabled: card.canGoOlder
                onClicked: card.older()
            }
            SymbolButton {
                objectName: "newerButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "Newer brief"
                symbol: "chevron.right"
                symbolOpacity: 0.7
                enabled: card.canGoNewer
                onClicked: card.newer()
            }
            SymbolButton {
                objectName: "settingsButton"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: padding + 6
                text: "Settings"
                symbol: "gearshape"
                symbolOpacity: 0.7
                onClicked: card.openSettings()
            }
        }
    }

    Item {
        id: columns

        y: header.height + 10
        width: root.width
        height: Math.max(0, root.height - y)

        Item {
            id: left

            objectName: "leftColumn"
            width: Math.max(0, columns.width - card.todoWidth - 10)
            height: columns.height

            // Each slot grows with its card's presence, so the brief column between them glides;
            // the schedule card comes down from the top edge, the strip up from the bottom.
            Item {
                id: scheduleSlot

                width: left.width
                height: Math.max(0, meeting.progress * (scheduleCard.implicitHeight + 6))

                ScheduleBento {
                    id: scheduleCard

                    objectName: "scheduleCard"
                    width: parent.width
                    height: implicitHeight
                    y: -(1 - meeting.progress) * height
                    visible: meeting.shown
                    opacity: meeting.opacity
                    environment: root.environment
                    schedule: scheduleState
                }
            }
            BriefColumn {
                y: scheduleSlot.height
                width: left.width
                height: Math.max(0, left.height - scheduleSlot.height - stripSlot.height)
                environment: root.environment
            }
            Item {
                id: stripSlot

                y: left.height - height
                width: left.width
                height: Math.max(0, track.progress * (stripView.implicitHeight + 6))

                NowPlayingStrip {
                    id: stripView

                    objectName: "nowPlayingStrip"
                    width: parent.width
                    height: implicitHeight
                    y: 6 + (1 - track.progress) * height
                    visible: track.shown
                    opacity: track.opacity
                    environment: root.environment
                    strip: stripState
                }
            }
        }
        TodoColumn {
            x: columns.width - width
            width: card.todoWidth
            height: columns.height
            environment: root.environment
        }
    }
}
