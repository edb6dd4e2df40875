import QtQuick
import QtQuick.Layouts
import Solvane

// The connect step's button row: "Back" (from the second step on), then the forward pill at the
// trailing edge, the one Return presses.
Item {
    id: footer

    required property OnboardingState tour
    required property string nextTitle

    implicitHeight: 4 + row.implicitHeight

    RowLayout {
        id: row

        y: 4
        width: footer.width

        PillButton {
            visible: footer.tour.showsBack
            text: footer.tour.backTitle
            onClicked: footer.tour.back()
        }
        Item {
            Layout.fillWidth: true
        }
        PillButton {
            objectName: "footerNext"
            prominent: true
            text: footer.nextTitle
            Accessible.defaultButton: true
            onClicked: footer.tour.next()
        }
    }
}
