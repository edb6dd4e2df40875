import QtQuick
import QtQuick.Layouts
import Solvane

// Step 2: what the user now has, the calendar card, and the button that finishes the tour.
Column {
    id: page

    required property OnboardingState tour

    spacing: 16

    PageTitle {
        width: page.width
        text: page.tour.doneTitle
    }
    Bento {
        width: page.width

        Repeater {
            model: page.tour.doneBullets

            BulletRow {
                required property var modelData
                width: parent.width
                emoji: modelData.emoji
                text: modelData.text
            }
        }
    }
    Bento {
        width: page.width

        CalendarCard {
            width: parent.width
            tour: page.tour
        }
    }
    Item {
        width: page.width
        implicitHeight: 4 + buttons.implicitHeight

        RowLayout {
            id: buttons

            y: 4
            width: parent.width

            PillButton {
                objectName: "doneBack"
                text: page.tour.backTitle
                onClicked: page.tour.back()
            }
            Item {
                Layout.fillWidth: true
            }
            PillButton {
                objectName: "finish"
                prominent: true
                text: page.tour.finishTitle
                Accessible.defaultButton: true
                onClicked: page.tour.finish()
            }
        }
    }
}
