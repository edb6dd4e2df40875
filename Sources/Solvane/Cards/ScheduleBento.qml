import QtQuick
import QtQuick.Layouts
import Solvane

// The schedule card: the next meeting's title, its time line and, with a link, the Join capsule.
// Everything it shows is the state's, computed at each evaluation of the card (no clock here).
Rectangle {
    id: root

    required property NotchEnvironment environment
    required property ScheduleBentoState schedule

    implicitHeight: row.implicitHeight + 16
    radius: 14
    color: Qt.rgba(1, 1, 1, 0.08)

    Accessible.role: Accessible.Grouping
    Accessible.name: "Next meeting"
    Accessible.description: schedule.title + ", " + schedule.timeline

    // A link coming or going with a new next meeting fades the capsule in or out.
    Presence {
        id: join
        present: root.schedule.hasJoinURL
        response: 0.3
        dampingFraction: 0.85
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8

        SymbolText {
            name: "calendar"
            size: 11
            color: ViewStyle.bellTint
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            spacing: 1

            PlainText {
                Layout.fillWidth: true
                text: root.schedule.title
                size: 11.5
                font.weight: Font.DemiBold
                opacity: 0.9
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DigitText {
                Layout.fillWidth: true
                text: root.schedule.timeline
                size: 10
                opacity: 0.5
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 6
        }
        JoinCapsule {
            objectName: "joinCapsule"
            visible: join.shown
            opacity: join.opacity
            environment: root.environment
            url: root.schedule.joinURL
            imminent: root.schedule.imminent
        }
    }
}
