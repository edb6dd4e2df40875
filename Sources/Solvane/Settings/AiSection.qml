import QtQuick
import QtQuick.Layouts
import Solvane

// The AI Setup page: the two task prompts for the current folder, each with its copy button.
ColumnLayout {
    id: root

    required property SettingsView settings

    spacing: 0
}
