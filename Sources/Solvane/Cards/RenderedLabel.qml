import QtQuick
import Solvane

// Inline markdown from a brief (bold, italic, code, strikethrough, links) with every space and
// line break as written; anything else in it, HTML included, shows as text. Rich text is the one
// Text format that keeps spaces and has a monospaced face; the markup comes only from
// RenderedText, so it loads nothing. A link opens in the desktop's handler.
Text {
    id: root

    property string markdown

    text: RenderedText.rendered(markdown, linkColor, font.strikeout)
    textFormat: Text.RichText
    wrapMode: Text.Wrap
    color: "white"
    linkColor: ViewStyle.blue
    font.pixelSize: 12

    Accessible.role: Accessible.StaticText
    Accessible.name: RenderedText.plainText(markdown)

    onLinkActivated: link => RenderedText.openLink(link)

    HoverHandler {
        enabled: root.hoveredLink.length > 0
        cursorShape: Qt.PointingHandCursor
    }
}
