import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Templates as T
import Solvane

// One theme tile: the theme's wash over the window background in a rounded tile, framed in the
// accent when selected, with its label underneath. A radio button, one of six: screen readers
// hear which theme is chosen.
T.RadioButton {
    id: root

    property string theme
    property string label
    property bool selected
    // Five {position, color} stops, top to bottom.
    property var stops

    objectName: "swatch." + theme
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    text: label
    padding: 0
    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    checked: selected
    background: Item {}
    indicator: Item {}

    contentItem: Column {
        spacing: 5

        Item {
            width: 44
            height: 34

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: SettingsStyle.windowBackground
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                gradient: Gradient {
                    GradientStop { position: root.stops[0].position; color: root.stops[0].color }
                    GradientStop { position: root.stops[1].position; color: root.stops[1].color }
                    GradientStop { position: root.stops[2].position; color: root.stops[2].color }
                    GradientStop { position: root.stops[3].position; color: root.stops[3].color }
                    GradientStop { position: root.stops[4].position; color: root.stops[4].color }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: root.selected ? 2 : 1
                border.color: root.selected ? ViewStyle.blue : Qt.rgba(1, 1, 1, 0.15)
            }
        }

        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.label
            font.pixelSize: 10
            color: root.selected ? SettingsStyle.primaryText : SettingsStyle.secondaryText
        }
    }
}
