import QtQuick
import Solvane

// A stand-in desktop: a wallpaper, a menu bar and two windows, with the notch hanging from the
// top centre as the panel would place it.
Rectangle {
    id: desk

    required property NotchRootState rootState
    required property NotchEnvironment environment
    required property real panelHeight

    width: 1000
    height: 700
    gradient: Gradient {
        GradientStop { position: 0; color: "#3b5f8a" }
        GradientStop { position: 0.55; color: "#7a5a9e" }
        GradientStop { position: 1; color: "#d9826a" }
    }

    Rectangle {
        x: 120; y: 90; width: 420; height: 300; radius: 10
        color: "#f2f2f4"
        Column {
            x: 24; y: 24; spacing: 12
            Repeater {
                model: 8
                Rectangle { width: 300 - index * 22; height: 10; radius: 5; color: index % 3 ? "#c9c9cf" : "#4a7bd0" }
            }
        }
    }
    Rectangle {
        x: 520; y: 200; width: 380; height: 380; radius: 190
        color: "#ffd36e"; opacity: 0.8
    }
    Rectangle {
        width: parent.width; height: 32
        color: "#cc101012"
        PlainText {
            x: 16; anchors.verticalCenter: parent.verticalCenter
            text: "Morvelle   File   Edit   View"
            font.pixelSize: 13
        }
        PlainText {
            anchors.right: parent.right; anchors.rightMargin: 16; anchors.verticalCenter: parent.verticalCenter
            text: "Fri 18 Dec  09:41"
            font.pixelSize: 13
        }
    }

    NotchRootView {
        x: (parent.width - width) / 2
        y: 0
        width: 780
        height: desk.panelHeight
        rootState: desk.rootState
        environment: desk.environment
    }
}
