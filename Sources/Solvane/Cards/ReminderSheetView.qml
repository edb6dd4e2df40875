import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Solvane

// The custom reminder sheet beside its card: the subject, the date (a month grid that opens
// under the day field) and the time (hour and minute wheels), the repeat rule, "Clear" while the
// todo has a reminder, and "Set Reminder", which Return also presses. Every rule lives in its
// ReminderSheet; Escape or a press outside closes it without storing anything.
CardPopup {
    id: popup

    required property QuickMenuState menu
    readonly property ReminderSheet sheet: menu.sheet
    property bool calendarShown: false

    objectName: "reminderSheet"
    counted: false
    focus: true
    padding: 14
    contentWidth: 250 - 28
    contentHeight: content.item ? content.item.implicitHeight : 0

    // Made when the sheet opens (a Loader on the card), so it opens at once.
    Component.onCompleted: if (sheet.open)
        open()
    onClosed: menu.dismissSheet()
    onOpened: {
        calendarShown = false;
        if (content.item)
            content.item.takeFocus();
    }

    Connections {
        target: popup.sheet
        function onOpenChanged() {
            if (popup.sheet.open)
                popup.open();
            else
                popup.close();
        }
    }

    component SheetButton: T.Button {
        id: button

        property bool prominent: false

        implicitWidth: label.implicitWidth + 20
        implicitHeight: label.implicitHeight + 10
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: clicked()
        Keys.onSpacePressed: clicked()

        background: Rectangle {
            radius: 6
            color: button.prominent ? ViewStyle.blue : Qt.rgba(1, 1, 1, button.hovered ? 0.16 : 0.1)
            border.width: button.activeFocus ? 1.5 : 0
            border.color: Qt.rgba(1, 1, 1, 0.7)
        }
        contentItem: PlainText {
            id: label
            text: button.text
            size: 12
            font.weight: button.prominent ? Font.DemiBold : Font.Normal
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    component Wheel: Tumbler {
        id: wheel

        property int step: 1
        signal picked(int value)

        width: 30
        height: 54
        visibleItemCount: 3
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.SpinBox
        onMovingChanged: if (!moving)
            picked(currentIndex)
        Keys.onUpPressed: picked((currentIndex + count - 1) % count)
        Keys.onDownPressed: picked((currentIndex + 1) % count)

        delegate: PlainText {
            required property int index
            text: (index < 10 ? "0" : "") + index
            size: 13
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            opacity: 1 - Math.min(0.75, Math.abs(Tumbler.displacement) * 0.6)
        }
        Rectangle {
            z: -1
            anchors.fill: parent
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.06)
            border.width: wheel.activeFocus ? 1.5 : 0
            border.color: Qt.rgba(1, 1, 1, 0.7)
        }
    }

    // Made only while the sheet is up: every card has one, few ever open it.
    Loader {
        id: content

        width: popup.contentWidth
        active: popup.sheet.open || popup.visible
        sourceComponent: sheetContent
    }

    Component {
        id: sheetContent

        Column {
            id: column

            function takeFocus() {
                dayField.forceActiveFocus();
            }

            spacing: 12
            Keys.onReturnPressed: popup.menu.setReminderFromSheet()
            Keys.onEnterPressed: popup.menu.setReminderFromSheet()

            Connections {
                target: popup.sheet
                function onDateChanged() {
                    hours.currentIndex = popup.sheet.hour;
                    minutes.currentIndex = popup.sheet.minute;
                }
            }

            PlainText {
                text: popup.sheet.title
                size: 11
                font.weight: Font.DemiBold
                opacity: 0.55
            }
            PlainText {
                objectName: "reminderSubject"
                width: parent.width
                text: popup.sheet.subject
                size: 12.5
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            Row {
                spacing: 8

                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    text: popup.sheet.whenLabel
                    size: 12
                    opacity: 0.7
                }
                SheetButton {
                    id: dayField

                    objectName: "reminderDay"
                    anchors.verticalCenter: parent.verticalCenter
                    text: popup.sheet.dayText
                    Accessible.name: popup.sheet.whenLabel + " " + popup.sheet.dateText
                    onClicked: popup.calendarShown = !popup.calendarShown
                    Keys.onLeftPressed: popup.sheet.stepDays(-1)
                    Keys.onRightPressed: popup.sheet.stepDays(1)
                    Keys.onUpPressed: popup.sheet.stepDays(-7)
                    Keys.onDownPressed: popup.sheet.stepDays(7)
                }
                Wheel {
                    id: hours

                    objectName: "reminderHour"
                    anchors.verticalCenter: parent.verticalCenter
                    model: 24
                    currentIndex: popup.sheet.hour
                    Accessible.name: "Hour"
                    onPicked: value => popup.sheet.setHour(value)
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: ":"
                    size: 13
                }
                Wheel {
                    id: minutes

                    objectName: "reminderMinute"
                    anchors.verticalCenter: parent.verticalCenter
                    model: 60
                    currentIndex: popup.sheet.minute
                    Accessible.name: "Minute"
                    onPicked: value => popup.sheet.setMinute(value)
                }
            }

            Column {
                objectName: "reminderCalendar"
                visible: popup.calendarShown
                width: parent.width
                spacing: 4

                Item {
                    width: parent.width
                    height: monthTitle.implicitHeight + 4

                    SymbolButton {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Previous month"
                        symbol: "chevron.left"
                        size: 11
                        enabled: popup.sheet.canShowEarlierMonth
                        onClicked: popup.sheet.showMonth(-1)
                    }
                    PlainText {
                        id: monthTitle
                        anchors.centerIn: parent
                        text: popup.sheet.shownMonthTitle
                        size: 12
                        font.weight: Font.DemiBold
                    }
                    SymbolButton {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Next month"
                        symbol: "chevron.right"
                        size: 11
                        onClicked: popup.sheet.showMonth(1)
                    }
                }
                DayOfWeekRow {
                    width: parent.width
                    locale: grid.locale
                    delegate: PlainText {
                        required property string shortName
                        text: shortName
                        size: 10
                        opacity: 0.5
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
                MonthGrid {
                    id: grid

                    width: parent.width
                    month: popup.sheet.shownMonth - 1
                    year: popup.sheet.shownYear
                    locale: Qt.locale()
                    spacing: 0

                    delegate: Item {
                        id: cell

                        required property int day
                        required property int month
                        required property int year
                        readonly property bool inMonth: month === grid.month
                        readonly property bool selectable: (popup.sheet.minimum, inMonth && popup.sheet.isSelectable(year, month + 1, day))
                        readonly property bool chosen: (popup.sheet.date, popup.sheet.isChosen(year, month + 1, day))

                        implicitWidth: 30
                        implicitHeight: 22
                        Accessible.role: Accessible.Button
                        Accessible.name: String(day)
                        Accessible.onPressAction: if (cell.selectable) popup.sheet.pickDay(cell.year, cell.month + 1, cell.day)

                        Rectangle {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            radius: 11
                            color: cell.chosen ? ViewStyle.blue : dayHover.hovered && cell.selectable ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                        }
                        PlainText {
                            anchors.centerIn: parent
                            text: cell.day
                            size: 11
                            visible: cell.inMonth
                            opacity: cell.selectable ? 1 : 0.3
                        }
                        HoverHandler {
                            id: dayHover
                        }
                        TapHandler {
                            enabled: cell.selectable
                            onTapped: popup.sheet.pickDay(cell.year, cell.month + 1, cell.day)
                        }
                    }
                }
            }

            PlainText {
                text: popup.sheet.repeatLabel
                size: 12
                opacity: 0.7
            }
            Row {
                objectName: "reminderRepeat"
                spacing: 4

                Repeater {
                    model: popup.sheet.repeatTitles

                    T.RadioButton {
                        id: pill

                        required property string modelData
                        required property int index

                        checked: popup.sheet.repeatIndex === index
                        text: modelData
                        focusPolicy: Qt.StrongFocus
                        implicitWidth: pillText.implicitWidth + 14
                        implicitHeight: pillText.implicitHeight + 8
                        onClicked: popup.sheet.repeatIndex = index
                        Keys.onSpacePressed: popup.sheet.repeatIndex = index
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: modelData
                        Accessible.checked: checked
                        Accessible.onPressAction: popup.sheet.repeatIndex = index

                        indicator: null
                        background: Rectangle {
                            radius: height / 2
                            color: pill.checked ? Qt.rgba(1, 1, 1, 0.9) : Qt.rgba(1, 1, 1, pill.hovered ? 0.14 : 0.08)
                            border.width: pill.activeFocus ? 1.5 : 0
                            border.color: ViewStyle.blue
                        }
                        contentItem: PlainText {
                            id: pillText
                            text: pill.modelData
                            size: 11
                            color: pill.checked ? "black" : "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: setButton.implicitHeight

                SheetButton {
                    objectName: "reminderClear"
                    visible: popup.sheet.canClear
                    text: popup.sheet.clearLabel
                    onClicked: popup.menu.clearFromSheet()
                }
                SheetButton {
                    id: setButton

                    objectName: "reminderSet"
                    anchors.right: parent.right
                    prominent: true
                    text: popup.sheet.setLabel
                    onClicked: popup.menu.setReminderFromSheet()
                }
            }
        }
    }
}
