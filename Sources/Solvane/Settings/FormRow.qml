import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// One row of a grouped form section, with a hairline above it unless it is the first.
Control {
    id: root

    property bool first: false

    Layout.fillWidth: true
    leftPadding: 12
    rightPadding: 12
    topPadding: 9
    bottomPadding: 9

    background: Item {
        Rectangle {
            visible: !root.first
            x: 12
            width: parent.width - 24
            height: 1
            color: SettingsStyle.separator
        }
    }
}
