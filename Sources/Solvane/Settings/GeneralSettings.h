#pragma once

#include "Solvane/Settings/TodoCalendarList.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSet>
#include <QString>

namespace morvelle {

class CalendarFallback;
class HotkeyManager;

// The General page: launch at login, the quick-capture hot key, calendar tasks and the
// calendars whose every event becomes a todo. Launch at login and the chosen calendars are read
// once, at construction; the two switches read their settings live. Main thread only.
class GeneralSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the settings view.")
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    // Only an installed copy can launch at login; otherwise the switch is dimmed with a caption.
    Q_PROPERTY(bool launchAtLoginAvailable READ launchAtLoginAvailable NOTIFY refreshed)
    // The login service's own words for its last refusal; empty when there is none.
    Q_PROPERTY(QString loginItemError READ loginItemError NOTIFY loginItemErrorChanged)
    Q_PROPERTY(bool quickCapture READ quickCapture WRITE setQuickCapture NOTIFY quickCaptureChanged)
    Q_PROPERTY(bool calendarTodos READ calendarTodos WRITE setCalendarTodos NOTIFY calendarTodosChanged)
    Q_PROPERTY(morvelle::TodoCalendarList* calendars READ calendars CONSTANT)
    // The "Todo calendars" rows: calendar tasks on and at least one calendar to show.
    Q_PROPERTY(bool showsCalendars READ showsCalendars NOTIFY showsCalendarsChanged)

public:
    GeneralSettings(HotkeyManager& hotkeys, CalendarFallback& calendar, QObject* parent = nullptr);

    bool launchAtLogin() const { return m_launchAtLogin; }
    bool launchAtLoginAvailable() const;
    QString loginItemError() const { return m_loginItemError; }
    bool quickCapture() const;
    bool calendarTodos() const;
    TodoCalendarList* calendars() { return &m_calendars; }
    bool showsCalendars() const;
    const QSet<QString>& todoCalendarIDs() const { return m_todoCalendarIDs; }

    // The user flipped the launch-at-login switch. On a refusal the switch shows the service's
    // state as read afresh, without asking the service to change again, and the refusal stays shown.
    Q_INVOKABLE void setLaunchAtLogin(bool enabled);
    // Stores "quickCaptureEnabled", then unregisters and registers the hot key again at once.
    void setQuickCapture(bool enabled);
    // Stores "calendarTodosEnabled"; the calendar reads it the next time it sorts events.
    void setCalendarTodos(bool enabled);
    // Ticks or unticks a calendar and stores the whole set under "todoCalendarIDs", sorted so
    // that the file does not change from run to run. Ids of vanished calendars are kept.
    Q_INVOKABLE void setTodoCalendar(const QString& calendarIdentifier, bool checked);
    // The page is shown: the calendar list and the installation are read again.
    Q_INVOKABLE void refresh();

signals:
    void launchAtLoginChanged();
    void loginItemErrorChanged();
    void quickCaptureChanged();
    void calendarTodosChanged();
    void showsCalendarsChanged();
    void refreshed();

private:
    void setLaunchAtLoginState(bool enabled);
    void setLoginItemError(const QString& error);

    HotkeyManager& m_hotkeys;
    CalendarFallback& m_calendar;
    bool m_launchAtLogin;
    QString m_loginItemError;
    QSet<QString> m_todoCalendarIDs;
    TodoCalendarList m_calendars;
};

}  // namespace morvelle
