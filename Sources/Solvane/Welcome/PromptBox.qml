import QtQuick
import QtQuick.Controls.Basic
import Solvane

// A prompt for the user's AI in a scrolling box: monospaced, selectable, shown exactly as it
// reads (markdown characters and tags included, never rendered). The defaults are the welcome
// tour's box; another window sets its own sizes and colours.
Item {
    id: root

    required property string text
    property string accessibleName: qsTr("Prompt")
    property int fontSize: 10
    property real padding: 12
    property real radius: 12
    property color textColor: Qt.rgba(0.961, 0.961, 0.969, 0.85)
    property color fill: Qt.rgba(0.075, 0.075, 0.09, 1)
    property color strokeColor: Qt.rgba(1, 1, 1, 0.07)
    property real strokeWidth: 1

    // What the text control holds (tests read it).
    readonly property alias shownText: edit.text

    implicitHeight: 150

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.fill
        antialiasing: true
    }

    ScrollView {
        id: scroll

        anchors.fill: parent
        clip: true
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        TextEdit {
            id: edit

            objectName: "promptText"
            width: scroll.availableWidth
            leftPadding: root.padding
            rightPadding: root.padding
            topPadding: root.padding
            bottomPadding: root.padding
            text: root.text
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            persistentSelection: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignLeft
            color: root.textColor
            selectionColor: Qt.rgba(0.369, 0.349, 0.659, 0.9)
            selectedTextColor: "white"
            font.family: ViewStyle.monospaceFamily
            font.pixelSize: root.fontSize

            Accessible.role: Accessible.EditableText
            Accessible.name: root.accessibleName
            Accessible.readOnly: true
            Accessible.multiLine: true
        }
    }

    // The stroke on the inside edge, over the text.
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: root.strokeWidth
        border.color: root.strokeColor
        antialiasing: true
    }
}
