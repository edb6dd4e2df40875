#include "Solvane/Integrations/CalendarFallback.h"
#include "PlatformCore/Defaults/Settings.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Foundation/Text.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/Integrations/MeetingWatcher.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <atomic>

namespace morvelle {

using platform::CalendarAuthorizationStatus;
using platform::CalendarEvent;
using platform::EventCalendar;

namespace {

// Not owned. Null means that shared() answers its function-local instance.
std::atomic<CalendarFallback*> g_shared{nullptr};

constexpr std::array<QStringView, 6> kTaskCalendarWords = {u"task",  u"taken",    u"todo",
                                                           u"to-do", u"reminder", u"herinnering"};

// Calendar texts come from other people's invitations; a line break inside one would start a new
// markdown line (an action item, a heading) in the brief.
QString singleLine(QString s) {
    for (QChar& c : s)
        if (text::isLineBreak(c.unicode())) c = u' ';
    return s;
}

}  // namespace

CalendarFallback::CalendarFallback(platform::CalendarStore& store, QObject* parent) : QObject(parent), m_store(store) {
    // Only reads the status and asks nothing, so access granted earlier counts from the start
    // without an ensureAccess() call.
    m_authorized = m_store.authorizationStatus() == CalendarAuthorizationStatus::FullAccess;
    connect(&m_store, &platform::CalendarStore::changed, this, [this] {
        // onChange runs after the notification has been handled, not inside it.
        Runtime::shared().main().async([self = QPointer<CalendarFallback>(this)] {
            // Both checks happen when the task runs: this object may be gone by then, and the
            // handler may have been replaced or cleared since the change.
            if (self && self->onChange) self->onChange();
        });
    });
}

CalendarFallback::~CalendarFallback() = default;

CalendarFallback& CalendarFallback::shared() {
    // Looked up on each call, so an instance installed before the first use keeps the static one,
    // and the real store behind it, from being made.
    if (CalendarFallback* f = g_shared.load()) return *f;
    static CalendarFallback instance(platform::CalendarStore::shared());
    return instance;
}

void CalendarFallback::setShared(CalendarFallback* fallback) {
    // Whoever installs an instance must reset this before destroying it, or shared() would return
    // a dangling reference.
    g_shared.store(fallback);
}

void CalendarFallback::setAuthorized(bool value) {
    if (m_authorized == value) return;
    m_authorized = value;
    emit authorizedChanged();
}

// The status is read afresh on each call, so access withdrawn since the last one turns
// m_authorized off here. In the branches already decided, authorized changes before this returns
// while the completion still waits in the queue.
void CalendarFallback::ensureAccess(std::function<void(bool granted)> completion) {
    auto deliver = [](std::function<void(bool)> done, bool granted) {
        if (done) Runtime::shared().main().async([done = std::move(done), granted] { done(granted); });
    };
    switch (m_store.authorizationStatus()) {
        case CalendarAuthorizationStatus::FullAccess:
            setAuthorized(true);
            deliver(std::move(completion), true);
            return;
        case CalendarAuthorizationStatus::NotDetermined:
            m_store.requestFullAccessToEvents(
                [self = QPointer<CalendarFallback>(this), completion = std::move(completion)](bool granted) {
                    // The answer may come on any thread; the result is stored and delivered on the main one.
                    Runtime::shared().main().async([self, completion, granted] {
                        // State first, so a completion can call addEvent() straight away. The
                        // completion runs even when this object is gone.
                        if (self) self->setAuthorized(granted);
                        if (completion) completion(granted);
                    });
                });
            return;
        case CalendarAuthorizationStatus::Restricted:
        case CalendarAuthorizationStatus::Denied:
        // Write-only access counts as refusal, because the titles and the brief have to read
        // events.
        case CalendarAuthorizationStatus::WriteOnly:
            break;
    }
    setAuthorized(false);
    deliver(std::move(completion), false);
}

std::optional<QString> CalendarFallback::addEvent(const QString& title, Instant start, double duration) {
    if (!m_authorized) return std::nullopt;
    platform::NewCalendarEvent event;
    event.title = title;
    event.startDate = start;
    // A duration of 1800 ends half an hour after the start; 0, or exactly 60, gives the full hour.
    event.endDate = duration > 60 ? start + duration : start + 3600;
    event.calendar = m_store.defaultCalendarForNewEvents();
    return m_store.saveEvent(event);
}

std::optional<std::pair<Instant, Instant>> CalendarFallback::todayWindow() {
    const Instant start = dates::startOfDay(Runtime::shared().now());
    // Calendar arithmetic rather than adding 86400 seconds, since a day on which the clocks change
    // lasts 23 or 25 hours.
    const auto end = dates::addDays(start, 1);
    if (!end) return std::nullopt;
    return std::pair{start, *end};
}

QList<CalendarEvent> CalendarFallback::todayEvents() const {
    if (!m_authorized) return {};
    const auto window = todayWindow();
    if (!window) return {};
    return m_store.events(window->first, window->second);
}

// "Mijn Taken" becomes "mijn taken", which contains "taken", and matches. An event without a
// calendar never does.
bool CalendarFallback::isTasksTitledCalendar(const std::optional<EventCalendar>& calendar) {
    if (!calendar) return false;
    const QString title = text::lowercased(calendar->title);
    return std::any_of(kTaskCalendarWords.begin(), kTaskCalendarWords.end(),
                       [&](QStringView word) { return title.contains(word); });
}

// Works by exclusion: whatever shows no sign of a meeting, birthday or absence passes. A location
// of blanks counts as none, and 2700 seconds is inclusive, so an event of exactly 45 minutes still
// passes.
bool CalendarFallback::looksLikeTodo(const CalendarEvent& event) {
    if (event.isAllDay) return false;
    if (event.calendar && event.calendar->type == platform::CalendarType::Birthday) return false;
    if (event.hasAttendees) return false;
    if (!text::trimmed(event.location.value_or(QString())).isEmpty()) return false;
    if (event.endDate - event.startDate > 2700) return false;
    const QString title = text::lowercased(event.title.value_or(QString()));
    if (title.contains(u"ooo") || title.contains(u"out of office")) return false;
    return true;
}

bool CalendarFallback::routesToTodos(const CalendarEvent& event) const {
    if (!settings::calendarTodosEnabled.read()) return false;
    const QStringList chosen = settings::todoCalendarIDs.read();
    const bool onChosenCalendar = event.calendar && chosen.contains(event.calendar->calendarIdentifier);
    // A chosen or task-titled calendar is enough by itself, so a two-hour event there routes
    // although looksLikeTodo() would reject it.
    if (!onChosenCalendar && !isTasksTitledCalendar(event.calendar) && !looksLikeTodo(event)) return false;
    // Without a handler nothing counts as dismissed.
    if (!isDismissedTodo) return true;
    return !isDismissedTodo(event.title.value_or(QString()));
}

QStringList CalendarFallback::titles(bool routedOnly) const {
    QStringList out;
    if (!m_authorized) return out;
    for (const CalendarEvent& event : todayEvents()) {
        // Titles keep the store's order, and duplicates stay in the list.
        if (!event.title) continue;
        if (routedOnly && !routesToTodos(event)) continue;
        out.append(text::trimmed(*event.title));
    }
    return out;
}

QStringList CalendarFallback::todayEventTitles() const {
    return titles(false);
}

QStringList CalendarFallback::todayCalendarTodoTitles() const {
    return titles(true);
}

std::optional<Briefing> CalendarFallback::todayBriefing() const {
    if (!m_authorized) return std::nullopt;
    // Taken here rather than through todayEvents(), because the window's start also dates the
    // brief.
    const auto window = todayWindow();
    if (!window) return std::nullopt;
    QList<CalendarEvent> events = m_store.events(window->first, window->second);
    // Stable, so events starting at the same moment keep the store's order.
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.startDate < b.startDate; });

    const QString timePattern = QStringLiteral("HH:mm");
    QString md = QStringLiteral("### \U0001F4C5 Today's Schedule\n");
    if (events.isEmpty()) md += QStringLiteral("- **Clear day.** Nothing on the calendar.\n");
    for (const CalendarEvent& event : events) {
        if (routesToTodos(event)) continue;
        const QString title = singleLine(event.title.value_or(QStringLiteral("Untitled")));
        if (event.isAllDay) {
            md += QStringLiteral("- **All day** ") + title + u'\n';
            continue;
        }
        // A timed event gives a line such as "- **09:00–09:30** Standup", followed by a join link
        // or, failing that, a location.
        md += QStringLiteral("- **") + dates::formatInUserCalendar(event.startDate, timePattern) + u'\u2013' +
              dates::formatInUserCalendar(event.endDate, timePattern) + QStringLiteral("** ") + title;
        if (const auto link = MeetingWatcher::joinURL(event)) {
            // Fully encoded, as a raw space in the address would break the markdown link.
            md += QStringLiteral(" \u00B7 [Join](") + link->toString(QUrl::FullyEncoded) + u')';
        } else if (event.location && !event.location->isEmpty()) {
            // Only the location's first line is shown; value(0) yields an empty string should the
            // split return nothing.
            md += QStringLiteral(" \u00B7 ") + singleLine(text::splitLines(*event.location).value(0));
        }
        md += u'\n';
    }
    md += QStringLiteral(
        "\n### \U0001F4A1 Tip\n- This is your calendar view: no brief arrived today. Connect an AI in Settings and "
        "this becomes a full morning brief.");

    Briefing brief;
    // The same id every day; only the date and the content tell two of these briefs apart.
    brief.id = QStringLiteral("calendar-fallback");
    brief.date = window->first;
    brief.title = QStringLiteral("Today \u2014 ") +
                  dates::formatInUserCalendar(Runtime::shared().now(), QStringLiteral("EEEE d MMMM"));
    brief.markdown = md;
    return brief;
}

QList<EventCalendar> CalendarFallback::allCalendars() const {
    if (!m_authorized) return {};
    QList<EventCalendar> calendars = m_store.calendars();
    std::stable_sort(calendars.begin(), calendars.end(), [](const EventCalendar& a, const EventCalendar& b) {
        return text::localizedCaseInsensitiveCompare(a.title, b.title) < 0;
    });
    return calendars;
}

}  // namespace morvelle
