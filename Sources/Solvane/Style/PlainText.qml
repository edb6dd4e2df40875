import QtQuick

// Text shown exactly as the data holds it, never as rich text, in the application's font.
Text {
    textFormat: Text.PlainText
    color: "white"
}
