import QtQuick
import Solvane

// A tour page's title, as given (line breaks kept), wrapping rather than cut.
PlainText {
    id: title

    font.family: ViewStyle.fontFamily
    font.pixelSize: 23
    font.weight: Font.Bold
    color: OB.text
    wrapMode: Text.Wrap
    lineHeightMode: Text.FixedHeight
    lineHeight: metrics.lineSpacing + 2

    Accessible.role: Accessible.Heading
    Accessible.name: text

    FontMetrics {
        id: metrics

        font: title.font
    }
}
