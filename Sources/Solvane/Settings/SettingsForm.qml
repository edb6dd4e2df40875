import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// The grouped form beside the sidebar: one section whose header is the selected tab's title and
// whose content is that tab's page. A page taller than the window scrolls.
Rectangle {
    id: root

    required property SettingsView settings

    color: SettingsStyle.windowBackground

    ScrollView {
        id: scroll

        objectName: "formScroll"
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

        ColumnLayout {
            width: scroll.availableWidth
            spacing: 6

            PlainText {
                objectName: "sectionHeader"
                Layout.topMargin: 18
                Layout.leftMargin: 26
                text: root.settings.sectionTitle
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: SettingsStyle.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 18
                Layout.rightMargin: 18
                Layout.bottomMargin: 18
                implicitHeight: page.implicitHeight
                radius: 8
                color: SettingsStyle.groupBackground
                border.color: SettingsStyle.separator
                border.width: 1

                Loader {
                    id: page

                    objectName: "page"
                    width: parent.width
                    sourceComponent: {
                        switch (root.settings.tab) {
                        case "appearance": return appearance
                        case "general": return general
                        case "briefings": return briefings
                        default: return ai
                        }
                    }
                }
            }
        }
    }

    Component {
        id: appearance
        AppearanceSection { appearance: root.settings.appearance }
    }
    Component {
        id: general
        GeneralSection { general: root.settings.general }
    }
    Component {
        id: briefings
        BriefingsSection { briefings: root.settings.briefings }
    }
    Component {
        id: ai
        AiSection { ai: root.settings.ai }
    }
}
