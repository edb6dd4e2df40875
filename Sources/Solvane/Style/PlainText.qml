import QtQuick

// Text shown exactly as the data holds it, never as rich text, in the application's font.
// size is the text size in points (logical pixels), rounded to whole pixels as Qt draws them.
Text {
    property real size: 13

    textFormat: Text.PlainText
    color: "white"
    font.pixelSize: Math.round(size)
}
