/*
 * Backs the General page from two kinds of state: the quick-capture and calendar-task switches are
 * read from the settings store on every call, while the login state and the ticked calendar ids
 * are cached in members. Setters store a change and then emit, so a binding that reads again gets
 * the new value. Changes made elsewhere arrive through the connections of the constructor, and
 * refresh() passes the calendars together with the ticked ids to the list model.
 */
#include "Solvane/Settings/GeneralSettings.h"

#include "PlatformCore/Defaults/Settings.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Panel/HotkeyManager.h"
#include "Solvane/Settings/LoginItem.h"

#include <algorithm>

namespace morvelle {

GeneralSettings::GeneralSettings(HotkeyManager& hotkeys, CalendarFallback& calendar, QObject* parent)
    : QObject(parent), m_hotkeys(hotkeys), m_calendar(calendar), m_launchAtLogin(LoginItem::isEnabled()) {
    const QStringList stored = settings::todoCalendarIDs.read();
    m_todoCalendarIDs = QSet<QString>(stored.begin(), stored.end());

    // A key written outside this page also has to move its switch. The calendar switch emits twice
    // because showsCalendars is computed from it.
    connect(&platform::UserDefaults::standard(), &platform::UserDefaults::changed, this, [this](const QString& key) {
        if (key == settings::quickCaptureEnabled.key()) emit quickCaptureChanged();
        if (key == settings::calendarTodosEnabled.key()) {
            emit calendarTodosChanged();
            emit showsCalendarsChanged();
        }
    });
    // showsCalendars depends on the row count too, so a list that becomes empty or gains its first
    // row must announce it.
    connect(&m_calendars, &TodoCalendarList::countChanged, this, &GeneralSettings::showsCalendarsChanged);
    connect(&calendar, &CalendarFallback::authorizedChanged, this, &GeneralSettings::refresh);
    connect(&calendar.store(), &platform::CalendarStore::changed, this, &GeneralSettings::refresh);
    refresh();
}

bool GeneralSettings::launchAtLoginAvailable() const {
    return LoginItem::appliesToThisProgram();
}

bool GeneralSettings::quickCapture() const {
    return settings::quickCaptureEnabled.read();
}

bool GeneralSettings::calendarTodos() const {
    return settings::calendarTodosEnabled.read();
}

bool GeneralSettings::showsCalendars() const {
    return calendarTodos() && m_calendars.count() > 0;
}

void GeneralSettings::setLaunchAtLogin(bool enabled) {
    if (enabled != m_launchAtLogin) {
        setLaunchAtLoginState(enabled);
        // The new state is shown before the service is asked. If it refuses, its real status is
        // read back, which need not be the old value.
        if (const std::optional<platform::LoginServiceError> refusal = LoginItem::set(enabled)) {
            setLoginItemError(refusal->description);
            setLaunchAtLoginState(LoginItem::isEnabled());
        } else {
            setLoginItemError({});
        }
    }
    // The switch may already show the value it was flipped to; this puts it back on ours.
    emit launchAtLoginChanged();
}

void GeneralSettings::setQuickCapture(bool enabled) {
    settings::quickCaptureEnabled.write(enabled);
    m_hotkeys.applyEnabled();
    emit quickCaptureChanged();
}

void GeneralSettings::setCalendarTodos(bool enabled) {
    settings::calendarTodosEnabled.write(enabled);
    emit calendarTodosChanged();
    emit showsCalendarsChanged();
}

void GeneralSettings::setTodoCalendar(const QString& calendarIdentifier, bool checked) {
    if (checked)
        m_todoCalendarIDs.insert(calendarIdentifier);
    else
        m_todoCalendarIDs.remove(calendarIdentifier);
    // A QSet has no fixed iteration order, hence the sort: ticking "b" beside "c" and "a" stores
    // a, b, c.
    QStringList ids(m_todoCalendarIDs.begin(), m_todoCalendarIDs.end());
    std::sort(ids.begin(), ids.end());
    settings::todoCalendarIDs.write(ids);
    m_calendars.setChecked(m_todoCalendarIDs);
}

void GeneralSettings::refresh() {
    m_calendars.setCalendars(m_calendar.allCalendars(), m_todoCalendarIDs);
    // This is also the notify signal of launchAtLoginAvailable, so QML asks again whether the
    // program is installed.
    emit refreshed();
}

void GeneralSettings::setLaunchAtLoginState(bool enabled) {
    if (enabled == m_launchAtLogin) return;
    m_launchAtLogin = enabled;
    emit launchAtLoginChanged();
}

void GeneralSettings::setLoginItemError(const QString& error) {
    if (error == m_loginItemError) return;
    m_loginItemError = error;
    emit loginItemErrorChanged();
}

}  // namespace morvelle
