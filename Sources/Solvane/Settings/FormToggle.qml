import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// A row with a title and its switch at the trailing edge. `toggled` reports the user's flips
// only; `checked` follows the setting.
FormRow {
    id: root

    property string text
    property bool checked
    signal toggled(bool on)

    contentItem: RowLayout {
        spacing: 12

        PlainText {
            Layout.fillWidth: true
            text: root.text
            color: SettingsStyle.primaryText
            opacity: root.enabled ? 1 : 0.45
            wrapMode: Text.Wrap
        }
        Switch {
            id: toggle

            objectName: "switch"
            checked: root.checked
            padding: 0
            Accessible.role: Accessible.CheckBox
            Accessible.name: root.text
            opacity: enabled ? 1 : 0.45

            indicator: Rectangle {
                implicitWidth: 32
                implicitHeight: 18
                x: toggle.leftPadding
                y: (toggle.height - height) / 2
                radius: height / 2
                color: toggle.checked ? ViewStyle.blue : SettingsStyle.controlBackground
                border.color: toggle.checked ? "transparent" : Qt.rgba(1, 1, 1, 0.12)

                Rectangle {
                    width: 14
                    height: 14
                    radius: 7
                    y: 2
                    x: toggle.checked ? parent.width - width - 2 : 2
                    color: "white"

                    Behavior on x {
                        NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
                    }
                }
            }
            onToggled: {
                root.toggled(checked)
                checked = Qt.binding(() => root.checked)
            }
        }
    }
}
