import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Solvane

// The control row for what is playing: the cover with title and artist (a click brings the
// player forward), then previous, play or pause, next and mute, each one NowPlaying operation.
Rectangle {
    id: root

    required property NotchEnvironment environment
    required property NowPlayingStripState strip

    implicitHeight: 34 + 14
    radius: 14
    color: Qt.rgba(1, 1, 1, 0.08)

    Accessible.role: Accessible.Grouping
    Accessible.name: "Now playing"

    component Transport: T.AbstractButton {
        id: button

        required property string buttonId
        property string symbol

        implicitWidth: 22
        implicitHeight: 22
        hoverEnabled: true
        scale: 1 + 0.15 * hover.value
        onHoveredChanged: root.strip.setButtonHovered(buttonId, hovered)

        AnimatedValue {
            id: hover
            target: root.strip.hoverButton === button.buttonId ? 1 : 0
            response: 0.22
            dampingFraction: 0.6
        }

        contentItem: SymbolText {
            name: button.symbol
            size: button.buttonId === "play" ? 12 : 10
            opacity: 0.65 + 0.35 * hover.value
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Item {}
        Accessible.name: text
        // Qt 6.4 does not press a templates button from the accessibility tree by itself.
        Accessible.onPressAction: clicked()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 9

        T.AbstractButton {
            id: source

            objectName: "sourceButton"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            Layout.minimumWidth: 34 + 9 + 24
            text: root.strip.sourceTooltip
            hoverEnabled: true
            implicitWidth: cover.width + 9 + titles.implicitWidth
            implicitHeight: 34
            onClicked: root.strip.openSource()
            ToolTip.visible: hovered
            ToolTip.delay: 700
            ToolTip.text: root.strip.sourceTooltip

            AnimatedValue {
                id: coverHover
                target: source.hovered ? 1 : 0
                response: 0.25
                dampingFraction: 0.65
            }

            contentItem: Item {
                Item {
                    id: cover

                    width: 34
                    height: 34
                    scale: 1 + 0.06 * coverHover.value

                    Rectangle {
                        anchors.fill: parent
                        radius: 7
                        color: Qt.rgba(1, 1, 1, 0.1)
                        visible: !image.loaded

                        SymbolText {
                            anchors.centerIn: parent
                            name: root.strip.coverSymbol
                            size: 13
                            opacity: 0.55
                        }
                    }
                    RoundedImage {
                        id: image
                        anchors.fill: parent
                        radius: 7
                        source: root.strip.coverSource
                    }
                }
                ColumnLayout {
                    id: titles

                    x: cover.width + 9
                    width: parent.width - x
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1

                    PlainText {
                        Layout.fillWidth: true
                        text: root.strip.title
                        size: 11.5
                        font.weight: Font.DemiBold
                        opacity: 0.9 + 0.1 * Math.min(1, coverHover.value)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: root.strip.artist
                        size: 10
                        opacity: 0.5
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
            background: Item {}
            Accessible.name: text
            Accessible.description: root.strip.title + ", " + root.strip.artist
            Accessible.onPressAction: clicked()
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        Transport {
            objectName: "prevButton"
            buttonId: "prev"
            symbol: "backward.fill"
            text: "Previous track"
            visible: root.strip.showsSkipButtons
            onClicked: root.strip.previous()
        }
        Transport {
            objectName: "playButton"
            buttonId: "play"
            symbol: root.strip.playSymbol
            text: root.strip.playButtonName
            onClicked: root.strip.playPause()
        }
        Transport {
            objectName: "nextButton"
            buttonId: "next"
            symbol: "forward.fill"
            text: "Next track"
            visible: root.strip.showsSkipButtons
            onClicked: root.strip.next()
        }
        Transport {
            objectName: "muteButton"
            buttonId: "mute"
            symbol: root.strip.muteSymbol
            text: root.strip.muteButtonName
            onClicked: root.strip.toggleMute()
        }
    }
}
