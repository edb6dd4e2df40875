import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Dialogs
import QtQuick.Layouts
import Solvane

// The Briefings page: the watched folder's path, opening it in the file manager, choosing
// another folder, and going back to the default.
ColumnLayout {
    id: root

    required property BriefingsSettings briefings

    spacing: 0

    FormLabeledRow {
        first: true
        label: "Folder"

        TextEdit {
            id: path

            objectName: "folderPath"
            Layout.fillWidth: true
            // Cut to two lines; a path has no spaces to break at, so any character may end a line.
            Layout.preferredHeight: Math.min(contentHeight, 2 * fontMetrics.lineSpacing)
            clip: true
            text: root.briefings.watchedFolder
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            horizontalAlignment: lineCount > 1 ? TextEdit.AlignLeft : TextEdit.AlignRight
            font.pixelSize: SettingsStyle.captionSize
            color: SettingsStyle.secondaryText
            selectionColor: ViewStyle.blue
            selectedTextColor: "white"
            Accessible.role: Accessible.StaticText
            Accessible.name: text

            FontMetrics {
                id: fontMetrics
                font: path.font
            }
        }
    }

    FormRow {
        contentItem: RowLayout {
            spacing: 8

            Button {
                objectName: "openFolder"
                text: "Open in Finder"
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: root.briefings.openInFileManager()
            }
            Button {
                objectName: "changeFolder"
                text: "Change…"
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: chooser.open()
            }
            Button {
                objectName: "resetFolder"
                visible: root.briefings.showsReset
                text: "Reset to Default"
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: root.briefings.resetToDefault()
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    FormCaption {
        text: "The notch mirrors this folder — point it anywhere your briefing task can write (one YYYY-MM-DD.md per day)."
    }
    FormCaption {
        text: "💡 A local folder is the safest and fastest option: nothing ever leaves your Mac. Use an iCloud folder only if you want device sync. Either way Morvelle keeps itself tiny — 30 days of briefings, stale flags auto-expire; a year of use is a few hundred KB."
    }

    FolderDialog {
        id: chooser

        objectName: "folderDialog"
        currentFolder: root.briefings.watchedFolderUrl
        acceptLabel: "Watch This Folder"
        modality: Qt.ApplicationModal
        onAccepted: root.briefings.confirmFolder(selectedFolder)
    }
}
