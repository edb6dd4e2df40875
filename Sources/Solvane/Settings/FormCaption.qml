import QtQuick
import QtQuick.Layouts
import Solvane

// A row of caption text: the caption font in the secondary style unless coloured otherwise.
FormRow {
    id: root

    property string text
    property color textColor: SettingsStyle.secondaryText

    contentItem: PlainText {
        text: root.text
        wrapMode: Text.Wrap
        font.pixelSize: SettingsStyle.captionSize
        color: root.textColor
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
