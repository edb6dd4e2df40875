import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// The AI Setup page: the two task prompts for the current folder, each in its box with its
// copy button.
ColumnLayout {
    id: root

    required property AiSetupSettings ai

    spacing: 0
    Component.onCompleted: ai.refresh()

    FormRow {
        first: true

        contentItem: ColumnLayout {
            spacing: 8

            PlainText {
                Layout.fillWidth: true
                text: "Two ready-made tasks: schedule each in your AI (Claude, ChatGPT, any agent) with one paste. The morning brief is the heart of Morvelle; the evening recap is the optional second half."
                wrapMode: Text.Wrap
                font.pixelSize: SettingsStyle.captionSize
                color: SettingsStyle.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            SnippetBox {
                objectName: "morning"
                Layout.topMargin: 2
                Layout.bottomMargin: 2
                title: "1 · Morning brief"
                text: root.ai.morningPrompt
                feedback: root.ai.morningCopy
                onCopy: root.ai.copyMorning()
            }
            SnippetBox {
                objectName: "evening"
                Layout.topMargin: 2
                Layout.bottomMargin: 2
                title: "2 · Evening recap (optional)"
                text: root.ai.eveningPrompt
                feedback: root.ai.eveningCopy
                onCopy: root.ai.copyEvening()
            }
            PlainText {
                Layout.fillWidth: true
                text: "Already have a brief task? The short delivery block from the Welcome Tour is all it needs."
                wrapMode: Text.Wrap
                font.pixelSize: SettingsStyle.captionSize
                color: SettingsStyle.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
