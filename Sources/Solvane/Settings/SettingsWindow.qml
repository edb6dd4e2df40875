import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// The settings window: the sidebar of four tabs with its two footer buttons, a divider, and the
// grouped form showing the selected tab's page. Every control writes its setting at once.
ApplicationWindow {
    id: root

    required property SettingsView settings

    title: settings.windowTitle
    width: settings.sidebarWidth + 1 + settings.formWidth
    height: settings.windowHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
           | Qt.WindowCloseButtonHint
    color: SettingsStyle.windowBackground
    font.family: ViewStyle.fontFamily
    font.pixelSize: SettingsStyle.bodySize

    palette.window: SettingsStyle.windowBackground
    palette.windowText: SettingsStyle.primaryText
    palette.base: "#1c1c1e"
    palette.alternateBase: SettingsStyle.groupBackground
    palette.text: SettingsStyle.primaryText
    palette.button: SettingsStyle.controlBackground
    palette.buttonText: SettingsStyle.primaryText
    palette.brightText: "white"
    palette.highlight: ViewStyle.blue
    palette.highlightedText: "white"
    palette.light: "#4a4a4c"
    palette.midlight: "#404042"
    palette.mid: "#303032"
    palette.dark: "#18181a"
    palette.shadow: "#000000"
    palette.placeholderText: SettingsStyle.secondaryText
    palette.toolTipBase: SettingsStyle.groupBackground
    palette.toolTipText: SettingsStyle.primaryText

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SettingsSidebar {
            Layout.preferredWidth: root.settings.sidebarWidth
            Layout.fillHeight: true
            settings: root.settings
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: SettingsStyle.separator
        }

        SettingsForm {
            Layout.preferredWidth: root.settings.formWidth
            Layout.fillHeight: true
            settings: root.settings
        }
    }
}
