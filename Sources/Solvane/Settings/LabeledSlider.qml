import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// A slider with its title and the captions of its two ends. `moved` reports the user's moves
// only: the slider's own clamping of a value outside its range writes nothing back.
RowLayout {
    id: root

    property string title
    property string minimumLabel
    property string maximumLabel
    property real from: 0
    property real to: 1
    property real value
    signal moved(real value)

    spacing: 8

    PlainText {
        text: root.title
        color: SettingsStyle.primaryText
    }
    PlainText {
        text: root.minimumLabel
        font.pixelSize: SettingsStyle.captionSize
        color: SettingsStyle.secondaryText
    }
    Slider {
        id: slider

        objectName: "slider"
        Layout.fillWidth: true
        from: root.from
        to: root.to
        value: root.value
        Accessible.role: Accessible.Slider
        Accessible.name: root.title
        onMoved: root.moved(value)

        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + (slider.availableHeight - height) / 2
            implicitWidth: 120
            implicitHeight: 4
            width: slider.availableWidth
            height: implicitHeight
            radius: 2
            color: SettingsStyle.controlBackground

            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: ViewStyle.blue
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + (slider.availableHeight - height) / 2
            implicitWidth: 16
            implicitHeight: 16
            radius: 8
            color: slider.pressed ? "#e6e6ea" : "white"
            border.color: Qt.rgba(0, 0, 0, 0.25)
        }
    }
    PlainText {
        text: root.maximumLabel
        font.pixelSize: SettingsStyle.captionSize
        color: SettingsStyle.secondaryText
    }
}
