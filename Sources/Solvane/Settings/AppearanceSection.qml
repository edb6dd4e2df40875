import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Dialogs
import QtQuick.Layouts
import Solvane

// The Appearance page: the six theme tiles, the theme's translucency (not for dark), and for
// the custom theme its two wash colours and strength. The notch follows every change at once.
ColumnLayout {
    id: root

    required property AppearanceSettings appearance

    spacing: 0

    FormRow {
        first: true

        contentItem: ColumnLayout {
            spacing: 10

            Row {
                spacing: 10

                Repeater {
                    model: root.appearance.swatches

                    delegate: ThemeSwatch {
                        required property var modelData
                        theme: modelData.theme
                        label: modelData.label
                        selected: modelData.selected
                        stops: modelData.stops
                        onClicked: root.appearance.chooseTheme(theme)
                    }
                }
            }

            LabeledSlider {
                objectName: "translucency"
                visible: root.appearance.showsTranslucency
                Layout.fillWidth: true
                title: "Translucency"
                minimumLabel: "Solid"
                maximumLabel: "Clear"
                from: root.appearance.translucencyMinimum
                to: root.appearance.translucencyMaximum
                value: root.appearance.translucency
                onMoved: value => root.appearance.moveTranslucency(value)
            }

            RowLayout {
                visible: root.appearance.showsCustom
                spacing: 14

                ColorWell {
                    objectName: "customTop"
                    title: "Top"
                    color: root.appearance.customTop
                    onPicked: color => root.appearance.customTop = color
                }
                ColorWell {
                    objectName: "customBottom"
                    title: "Bottom"
                    color: root.appearance.customBottom
                    onPicked: color => root.appearance.customBottom = color
                }
            }

            ColumnLayout {
                visible: root.appearance.showsCustom
                Layout.fillWidth: true
                spacing: 2

                LabeledSlider {
                    objectName: "strength"
                    Layout.fillWidth: true
                    title: "Strength"
                    minimumLabel: "Sheer"
                    maximumLabel: "Bold"
                    from: root.appearance.strengthMinimum
                    to: root.appearance.strengthMaximum
                    value: root.appearance.customStrength
                    onMoved: value => root.appearance.moveStrength(value)
                }
                PlainText {
                    Layout.fillWidth: true
                    text: "Pick two colors — same color twice for a solid tint. The wash sits over the glass."
                    wrapMode: Text.Wrap
                    font.pixelSize: SettingsStyle.captionSize
                    color: SettingsStyle.secondaryText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
