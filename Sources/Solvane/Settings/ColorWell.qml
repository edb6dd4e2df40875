import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Dialogs
import QtQuick.Layouts
import Solvane

// A colour picker: its title in the caption font and a well of the colour; a click opens the
// colour dialog (the desktop's, or Qt's own inside the window) without an opacity control.
RowLayout {
    id: root

    property string title
    property color color
    signal picked(color color)

    spacing: 6

    PlainText {
        text: root.title
        font.pixelSize: SettingsStyle.captionSize
        color: SettingsStyle.primaryText
    }

    AbstractButton {
        id: well

        objectName: "well"
        implicitWidth: 38
        implicitHeight: 20
        text: root.title
        Accessible.role: Accessible.Button
        Accessible.name: root.title
        onClicked: {
            dialog.selectedColor = root.color
            dialog.open()
        }

        background: Rectangle {
            radius: 5
            color: SettingsStyle.controlBackground
            border.color: Qt.rgba(1, 1, 1, well.activeFocus ? 0.5 : 0.18)

            Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                radius: 3
                color: root.color
            }
        }
    }

    ColorDialog {
        id: dialog

        objectName: "colorDialog"
        title: root.title
        onAccepted: root.picked(selectedColor)
    }
}
