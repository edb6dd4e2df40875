import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Layouts
import Solvane

// The General page: launch at login, the quick-capture hot key, calendar tasks and the
// calendars whose every event becomes a todo.
ColumnLayout {
    id: root

    required property GeneralSettings general

    spacing: 0
    Component.onCompleted: general.refresh()

    FormToggle {
        objectName: "launchAtLogin"
        first: true
        text: "Launch at login"
        enabled: root.general.launchAtLoginAvailable
        checked: root.general.launchAtLogin
        onToggled: on => root.general.setLaunchAtLogin(on)
    }
    FormCaption {
        visible: !root.general.launchAtLoginAvailable
        text: "Run the installed Solvane.app (not the debug binary) to enable this."
    }
    FormCaption {
        objectName: "loginItemError"
        visible: root.general.loginItemError.length > 0
        text: root.general.loginItemError
        textColor: ViewStyle.red
    }
    FormToggle {
        objectName: "quickCapture"
        text: "Quick capture hotkey"
        checked: root.general.quickCapture
        onToggled: on => root.general.quickCapture = on
    }
    FormCaption {
        text: "⌃Space anywhere opens the notch with the todo input focused — type a thought, press Return, Esc to tuck it away."
    }
    FormToggle {
        objectName: "calendarTodos"
        text: "Calendar tasks become todos"
        checked: root.general.calendarTodos
        onToggled: on => root.general.calendarTodos = on
    }
    FormCaption {
        text: "Google Tasks and short personal events (45 min or less, nobody invited, no location) show up in the todo list automatically. Swipe one away and it returns to the schedule as a normal entry — Morvelle learns what isn't a task."
    }
    FormLabeledRow {
        objectName: "todoCalendars"
        visible: root.general.showsCalendars
        label: "Todo calendars"

        ColumnLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 4

            Repeater {
                model: root.general.calendars

                delegate: CheckBox {
                    required property string identifier
                    required property string title
                    required property bool ticked

                    objectName: "calendar." + identifier
                    text: title
                    checked: ticked
                    padding: 0
                    Layout.maximumWidth: 260
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: title
                    onToggled: root.general.setTodoCalendar(identifier, checkState === Qt.Checked)

                    contentItem: PlainText {
                        leftPadding: parent.indicator.width + parent.spacing
                        text: parent.text
                        color: SettingsStyle.primaryText
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
    FormCaption {
        visible: root.general.showsCalendars
        text: "Everything on a checked calendar becomes a todo, timed or not. Tip: make a \"Todos\" calendar in Google, put tasks on it at any hour, check it here."
    }
}
