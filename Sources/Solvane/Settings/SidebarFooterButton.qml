import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// A plain button under the sidebar's tabs: a symbol and a title in the secondary style.
AbstractButton {
    id: root

    property string symbol

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    Layout.fillWidth: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 2
    bottomPadding: 2
    Accessible.role: Accessible.Button
    Accessible.name: text
    background: Item {}

    contentItem: RowLayout {
        spacing: 6

        SymbolText {
            name: root.symbol
            size: 11.5
            color: SettingsStyle.secondaryText
        }
        PlainText {
            Layout.fillWidth: true
            text: root.text
            font.pixelSize: 12  // 11.5, whole pixels only
            color: root.pressed ? SettingsStyle.primaryText : SettingsStyle.secondaryText
        }
    }
}
