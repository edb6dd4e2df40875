import QtQuick
import Solvane

// A symbol by its name, drawn with the symbol font at about the size of text of `size`.
Text {
    property string name
    property real size: 13

    text: ViewStyle.symbol(name)
    textFormat: Text.PlainText
    font.family: ViewStyle.symbolFamily
    font.pixelSize: Math.round(size * ViewStyle.symbolScale)
    color: "white"
}
