import QtQuick
import Solvane

// One bullet of a tour page: its emoji, then its text, wrapping.
Row {
    id: row

    required property string emoji
    required property string text

    spacing: 10

    PlainText {
        id: mark

        text: row.emoji
        font.family: ViewStyle.emojiFamily
        font.pixelSize: Math.round(13 * ViewStyle.emojiScale)
        Accessible.ignored: true
    }
    PlainText {
        width: row.width - mark.width - row.spacing
        text: row.text
        font.family: ViewStyle.fontFamily
        font.pixelSize: 13
        color: Qt.rgba(OB.text.r, OB.text.g, OB.text.b, 0.9)
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: row.emoji + " " + row.text
    }
}
