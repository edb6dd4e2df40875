import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// One task prompt: its title, the prompt in a scrolling box, and the button that copies it.
ColumnLayout {
    id: root

    property string title
    property string text
    required property CopyFeedback feedback
    signal copy

    Layout.fillWidth: true
    spacing: 6

    PlainText {
        text: root.title
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: SettingsStyle.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    PromptBox {
        objectName: "prompt"
        Layout.fillWidth: true
        Layout.preferredHeight: 130
        text: root.text
        accessibleName: root.title
        fontSize: 11  // 10.5, whole pixels only
        padding: 8
        radius: 8
        fill: Qt.rgba(0, 0, 0, 0.25)
        strokeWidth: 0
    }

    Button {
        id: button

        objectName: "copy"
        text: root.feedback.label
        Accessible.role: Accessible.Button
        Accessible.name: text
        onClicked: root.copy()

        contentItem: RowLayout {
            spacing: 6

            SymbolText {
                name: root.feedback.symbol
                size: 12
                color: SettingsStyle.primaryText
            }
            PlainText {
                text: button.text
                color: SettingsStyle.primaryText
            }
        }
    }
}
