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
    }
    PlainText {
        text: root.maximumLabel
        font.pixelSize: SettingsStyle.captionSize
        color: SettingsStyle.secondaryText
    }
}
