import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Solvane

// The done page's calendar card: whether meetings can show, with its button or check mark, and
// the hint about adding an account.
Column {
    id: card

    required property OnboardingState tour

    spacing: 12

    RowLayout {
        width: card.width
        spacing: 10

        PlainText {
            text: card.tour.calendarEmoji
            font.family: ViewStyle.emojiFamily
            font.pixelSize: Math.round(15 * ViewStyle.emojiScale)
            Accessible.ignored: true
        }
        Column {
            Layout.fillWidth: true
            Layout.preferredWidth: 0  // what the emoji and the status leave
            spacing: 2

            PlainText {
                objectName: "calendarTitle"
                width: parent.width
                text: card.tour.calendarTitle
                font.family: ViewStyle.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: OB.text
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            PlainText {
                width: parent.width
                text: card.tour.calendarText
                font.family: ViewStyle.fontFamily
                font.pixelSize: 11
                color: OB.secondary
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        SymbolText {
            visible: !card.tour.showsCalendarButton
            name: "checkmark.circle.fill"
            size: 16
            color: ViewStyle.green
            Accessible.role: Accessible.Graphic
            Accessible.name: card.tour.calendarTitle
        }
        PillButton {
            objectName: "calendarButton"
            visible: card.tour.showsCalendarButton
            prominent: true
            text: card.tour.calendarButtonTitle
            onClicked: card.tour.calendarButtonPressed()
        }
    }
    RowLayout {
        width: card.width
        spacing: 5

        PlainText {
            Layout.fillWidth: true
            Layout.preferredWidth: 0  // wraps in what the link leaves
            text: card.tour.calendarHint
            font.family: ViewStyle.fontFamily
            font.pixelSize: 10
            color: OB.secondary
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        T.AbstractButton {
            id: addAccount

            objectName: "addAccount"
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            text: card.tour.addAccountTitle
            focusPolicy: Qt.TabFocus
            onClicked: card.tour.addAccount()
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: addAccount.clicked()
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }

            contentItem: PlainText {
                text: addAccount.text
                font.family: ViewStyle.fontFamily
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.underline: addAccount.visualFocus
                color: OB.accentSoft
            }
        }
    }
}
