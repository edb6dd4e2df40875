import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import QtQuick.Templates as T
import Solvane

// The four tabs, a spacer, and the "Welcome Tour" and "Quit Morvelle" buttons at the bottom.
Rectangle {
    id: root

    required property SettingsView settings

    color: SettingsStyle.sidebarBackground

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 2

        Repeater {
            model: root.settings.tabs

            // A tab button, so that screen readers hear a page tab (a plain button's role would win).
            delegate: T.TabButton {
                id: row

                required property var modelData
                readonly property bool selected: root.settings.tab === modelData.tab

                objectName: "tab." + modelData.tab
                implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                        implicitContentWidth + leftPadding + rightPadding)
                implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                         implicitContentHeight + topPadding + bottomPadding)
                Layout.fillWidth: true
                text: modelData.title
                checked: selected
                topPadding: 7
                bottomPadding: 7
                leftPadding: 10
                rightPadding: 10
                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.title
                onClicked: root.settings.selectTab(modelData.tab)

                AnimatedValue {
                    id: highlight
                    target: row.selected ? 1 : 0
                    epsilon: 0.005
                }

                background: Rectangle {
                    radius: 7
                    color: Qt.rgba(ViewStyle.blue.r, ViewStyle.blue.g, ViewStyle.blue.b,
                                   SettingsStyle.selectionOpacity * highlight.value)
                }

                contentItem: RowLayout {
                    spacing: 7

                    SymbolText {
                        name: row.modelData.symbol
                        size: 12.5
                        color: SettingsStyle.primaryText
                        Layout.preferredWidth: 18
                        horizontalAlignment: Text.AlignHCenter
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: row.modelData.title
                        font.pixelSize: 13  // 12.5, whole pixels only
                        font.weight: row.selected ? Font.DemiBold : Font.Normal
                        color: SettingsStyle.primaryText
                        elide: Text.ElideRight
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }

        SidebarFooterButton {
            objectName: "welcomeTour"
            Layout.bottomMargin: 6
            text: "Welcome Tour"
            symbol: "hand.wave"
            onClicked: root.settings.showWelcomeTour()
        }

        SidebarFooterButton {
            objectName: "quit"
            text: "Quit Morvelle"
            symbol: "power"
            onClicked: root.settings.quit()
        }
    }
}
