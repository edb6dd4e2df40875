import QtQuick
import Solvane

// The unread mark: an orange dot at the trailing end of the notch, vertically centred.
Item {
    Rectangle {
        width: 6
        height: 6
        radius: 3
        color: ViewStyle.orange
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
    }
}
