/*
 * Serves calendars and events from an in-memory index of a folder tree of calendar files, and
 * writes each new event as its own .ics file. Queries answer at once from the last finished index
 * and also ask for a fresh one, so a caller may see older data until changed() is emitted.
 * Building runs on a named serial queue; its result is handed to the main queue, where it replaces
 * the index and renews the folder watches. Watch events lead back to another build after a short
 * delay. The store's state is unguarded by locks, so its methods belong on the main queue's
 * thread.
 */
#include "Platform/Calendar/VdirCalendarStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "Platform/Calendar/CalendarIndex.h"
#include "PlatformCore/Defaults/Settings.h"
#include "PlatformCore/FileSystem/Files.h"
#include "PlatformCore/FileSystem/FolderWatcher.h"
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <libical/ical.h>

#include <QDir>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace morvelle::platform {

namespace {

// Rounds down to whole seconds, so times before 1970 behave like later ones: -0.5 becomes -1,
// where a bare cast would give 0. The 0 argument asks for a date with a time, not an all-day date.
icaltimetype utcTime(Instant t) {
    return icaltime_from_timet_with_zone(static_cast<time_t>(std::floor(unixFromInstant(t))), 0,
                                         icaltimezone_get_utc_timezone());
}

}  // namespace

VdirCalendarStore::VdirCalendarStore(FolderWatcher* watcher, QObject* parent)
    : CalendarStore(parent),
      m_runtime(Runtime::shared()),
      m_watcher(watcher ? *watcher : FolderWatcher::shared()),
      m_queue(m_runtime.namedQueue(QStringLiteral("morvelle.calendar.index"))),
      m_zones(std::make_shared<DefinedZones>()),
      m_converter(std::make_unique<TimeConverter>()),
      m_alive(std::make_shared<bool>(true)) {
    // A malformed file must never abort the process.
    icalerror_set_errors_are_fatal(0);
    // libical makes its UTC zone on first use; first use here, before the index thread runs.
    icaltimezone_get_utc_timezone();
    // Comes last because it uses the queue, the zones and the alive token. Until this first build
    // is delivered, m_index is null and queries return empty lists.
    requestIndex(true);
}

VdirCalendarStore::~VdirCalendarStore() {
    m_debounce.cancel();
    m_watches.clear();
    // Callbacks hold only weak references, so dropping this one strong reference makes their
    // lock() fail.
    m_alive.reset();  // a read in progress then delivers nowhere
}

CalendarAuthorizationStatus VdirCalendarStore::authorizationStatus() const {
    return CalendarAuthorizationStatus::FullAccess;
}

// The answer is posted to the main queue, not given inside this call. An empty completion is
// accepted.
void VdirCalendarStore::requestFullAccessToEvents(std::function<void(bool granted)> completion) {
    m_runtime.main().async([completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

// Only "~" alone or a leading "~/" is expanded: "~/cal" loses its first character and becomes the
// home folder plus "/cal", while "~bob/cal" is left as written.
QString VdirCalendarStore::rootFolder() {
    QString root = settings::calendarVdirRoot.read();
    if (root.isEmpty()) return xdg::home() + QStringLiteral("/.calendars");
    if (root == u"~" || root.startsWith(u"~/")) root = xdg::home() + root.mid(1);
    return QDir::cleanPath(root);
}

// At most one build runs at a time. While one runs, forced requests collapse into a single
// follow-up and unforced ones are dropped; when idle, a build starts whatever the value of force.
void VdirCalendarStore::requestIndex(bool force) {
    if (m_indexing) {
        m_indexAgain = m_indexAgain || force;
        return;
    }
    m_indexing = true;
    SerialQueue* main = &m_runtime.main();
    std::weak_ptr<bool> alive = m_alive;
    // The root is read here, on the calling thread, and the old index and zones are held by shared
    // pointers, so the build itself touches no member of the store.
    m_queue.async([this, main, alive, root = rootFolder(), previous = m_index, zones = m_zones] {
        std::shared_ptr<const CalendarIndex> index = CalendarIndex::build(root, previous.get(), zones);
        main->async([this, alive, index = std::move(index)]() mutable {
            if (alive.lock()) indexReady(std::move(index));
        });
    });
}

void VdirCalendarStore::indexReady(std::shared_ptr<const CalendarIndex> index) {
    m_indexing = false;
    // Compared before m_index is replaced. A first index counts as a change only if it has
    // calendars.
    const bool differs = m_index ? !m_index->sameAs(*index) : !index->calendars().empty();
    m_index = std::move(index);
    updateWatches();
    // m_indexing is already false here; otherwise this request would be dropped instead of
    // starting the follow-up build.
    if (m_indexAgain) {
        m_indexAgain = false;
        requestIndex(false);
    }
    if (differs) emit changed();
}

QList<CalendarEvent> VdirCalendarStore::events(Instant start, Instant end) {
    // A changed root setting forces the request, since a build already running may be reading the
    // old folder.
    requestIndex(m_index && m_index->root() != rootFolder());
    if (!m_index) return {};
    // Set on every query, so a change of the system's time zone takes effect without a new index.
    m_converter->setLocalZone(dates::currentTimeZoneId());
    return m_index->events(start, end, *m_converter);
}

QList<EventCalendar> VdirCalendarStore::calendars() {
    requestIndex(m_index && m_index->root() != rootFolder());
    QList<EventCalendar> out;
    if (!m_index) return out;
    for (const CalendarIndex::Calendar& c : m_index->calendars()) out.append(c.calendar);
    return out;
}

// Prefers the calendar chosen in the settings, then the first by title. The stable sort leaves
// equal titles in index order; with no index or no calendars there is no default.
std::optional<EventCalendar> VdirCalendarStore::defaultCalendarForNewEvents() {
    const QList<EventCalendar> all = calendars();
    if (all.isEmpty()) return std::nullopt;
    const QString chosen = settings::calendarVdirDefault.read();
    for (const EventCalendar& c : all)
        if (!chosen.isEmpty() && c.calendarIdentifier == chosen) return c;
    QList<EventCalendar> byTitle = all;
    std::stable_sort(byTitle.begin(), byTitle.end(), [](const EventCalendar& a, const EventCalendar& b) {
        return text::localizedCaseInsensitiveCompare(a.title, b.title) < 0;
    });
    return byTitle.first();
}

std::optional<QString> VdirCalendarStore::saveEvent(const NewCalendarEvent& event) {
    if (!event.calendar) return std::nullopt;
    // Only into a calendar folder that exists now: the identifier becomes part of a path.
    const QString root = rootFolder();
    const QString id = event.calendar->calendarIdentifier;
    const auto entries = files::listFolder(root, false);
    if (!entries || id.isEmpty() || id.startsWith(u'.')) return std::nullopt;
    // The identifier must equal a listed entry's name and that entry must be a folder, so a plain
    // file in the root is refused.
    const bool exists =
        std::any_of(entries->begin(), entries->end(), [&](const files::Entry& e) { return e.name == id; });
    if (!exists || !files::isDirectory(root + u'/' + id)) return std::nullopt;

    const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QByteArray uidUtf8 = uid.toUtf8();
    const QByteArray title = event.title.toUtf8();
    icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent, icalproperty_new_uid(uidUtf8.constData()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(utcTime(m_runtime.now())));
    icalcomponent_add_property(vevent, icalproperty_new_dtstart(utcTime(event.startDate)));
    icalcomponent_add_property(vevent, icalproperty_new_dtend(utcTime(event.endDate)));
    icalcomponent_add_property(vevent, icalproperty_new_summary(title.constData()));
    IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Morvelle//Morvelle//EN"));
    // The calendar now owns vevent, so releasing the calendar frees both.
    icalcomponent_add_component(calendar.get(), vevent);

    // The _r variant returns a buffer the caller must free, hence the copy into bytes first.
    char* serialised = icalcomponent_as_ical_string_r(calendar.get());
    if (!serialised) return std::nullopt;
    const QByteArray bytes(serialised);
    icalmemory_free_buffer(serialised);

    const QString path = root + u'/' + id + u'/' + uid + QStringLiteral(".ics");
    if (files::exists(path) || !files::writeAtomically(path, bytes)) return std::nullopt;
    // Forced, because a running build may have passed this folder before the file appeared. The
    // event shows up in queries only once a later build is delivered.
    requestIndex(true);
    return id + u'/' + uid;
}

void VdirCalendarStore::updateWatches() {
    const QString root = m_index ? m_index->root() : rootFolder();
    QStringList folders;
    if (m_index)
        for (const CalendarIndex::Calendar& c : m_index->calendars()) folders.append(c.path);
    // A null first entry means the root could not be watched, so the early return is skipped and
    // each later index tries again.
    const bool rootWatched = !m_watches.empty() && m_watches.front() != nullptr;
    if (root == m_watchedRoot && folders == m_watchedFolders && rootWatched) return;

    m_watches.clear();
    std::weak_ptr<bool> alive = m_alive;
    auto onEvent = [this, alive] {
        if (alive.lock()) folderEvent();
    };
    SerialQueue& main = m_runtime.main();
    // The root's watch comes first; it is null while the root does not exist.
    m_watches.push_back(m_watcher.watch(root, main, onEvent));
    for (const QString& folder : folders)
        if (auto w = m_watcher.watch(folder, main, onEvent)) m_watches.push_back(std::move(w));
    m_watchedRoot = root;
    m_watchedFolders = folders;
}

// Each event restarts the wait, so a burst of file changes leads to one request, kChangeDebounce
// after the last of them.
void VdirCalendarStore::folderEvent() {
    m_debounce.cancel();
    std::weak_ptr<bool> alive = m_alive;
    m_debounce = m_runtime.main().asyncAfter(kChangeDebounce, [this, alive] {
        if (alive.lock()) requestIndex(true);
    });
}

}  // namespace morvelle::platform
