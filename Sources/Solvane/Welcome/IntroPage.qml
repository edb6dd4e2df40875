import QtQuick
import QtQuick.Layouts
import Solvane

// Step 0: what the notch does, and the choice between connecting the AI and skipping that.
Column {
    id: page

    required property OnboardingState tour

    spacing: 16

    PageTitle {
        width: page.width
        text: page.tour.introTitle
    }
    PlainText {
        width: page.width
        text: page.tour.introText
        font.family: ViewStyle.fontFamily
        font.pixelSize: 13
        color: OB.secondary
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Bento {
        width: page.width

        Repeater {
            model: page.tour.introBullets

            BulletRow {
                required property var modelData
                width: parent.width
                emoji: modelData.emoji
                text: modelData.text
            }
        }
    }
    Item {
        width: page.width
        implicitHeight: 4 + buttons.implicitHeight

        RowLayout {
            id: buttons

            y: 4
            width: parent.width
            spacing: 8

            PillButton {
                objectName: "connectAI"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                prominent: true
                text: page.tour.connectAITitle
                Accessible.defaultButton: true
                onClicked: page.tour.connectAI()
            }
            PillButton {
                objectName: "skipAI"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                opacity: 0.65
                text: page.tour.skipAITitle
                onClicked: page.tour.skipAI()
            }
        }
    }
}
