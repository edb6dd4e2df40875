#include "Platform/Calendar/VdirCalendarStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Support/Doubles/FakeFolderWatcher.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdio>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

const QString kFixtures = QStringLiteral(MORVELLE_FIXTURES "/calendars");

// Computed through Qt's own zone data, independently of the code under test.
Instant at(int y, int mo, int d, int h, int mi, const char* zone = "Europe/Berlin") {
    return fromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone)));
}

QString copyFixtures() {
    const QString root = test::makeTempFolder(QStringLiteral("vdir"));
    QDirIterator it(kFixtures, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        test::writeFile(root + from.mid(kFixtures.size()), test::readFile(from));
    }
    return root;
}

class VdirCalendarStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::setShared(&runtime);
        UserDefaults::setStandard(&defaults);
        FolderWatcher::setShared(&watcher);
        useRoot(kFixtures);
    }
    void TearDown() override {
        store.reset();
        FolderWatcher::setShared(nullptr);
        UserDefaults::setStandard(nullptr);
        Runtime::setShared(nullptr);
    }

    // A store on the root, with its first index read.
    void useRoot(const QString& root) {
        defaults.setValue(QStringLiteral("calendarVdirRoot"), root);
        store = std::make_unique<VdirCalendarStore>(&watcher);
        runtime.runUntilIdle();
    }

    QList<CalendarEvent> week() { return store->events(at(2025, 6, 2, 0, 0), at(2025, 6, 9, 0, 0)); }

    static const CalendarEvent* find(const QList<CalendarEvent>& events, const QString& title, Instant start) {
        for (const CalendarEvent& e : events)
            if (e.title == title && e.startDate == start) return &e;
        return nullptr;
    }

    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    ManualRuntime runtime{at(2025, 6, 2, 8, 0)};
    InMemoryUserDefaults defaults;
    FakeFolderWatcher watcher;
    std::unique_ptr<VdirCalendarStore> store;
};

TEST_F(VdirCalendarStoreTest, ReadsTheWeekFromEveryCalendar) {
    struct Expected {
        const char* title;
        Instant start;
        Instant end;
        bool allDay;
        const char* identifier;
    };
    const std::array<Expected, 15> expected{{
        // Recurring, in a zone named the Windows way; Wednesday is excluded and Thursday is
        // overridden by a component sharing the UID.
        {"Standup", at(2025, 6, 2, 9, 30), at(2025, 6, 2, 9, 45), false, "work/standup-1"},
        {"Standup", at(2025, 6, 3, 9, 30), at(2025, 6, 3, 9, 45), false, "work/standup-1"},
        {"Standup (moved)", at(2025, 6, 5, 11, 0), at(2025, 6, 5, 11, 30), false, "work/standup-1"},
        {"Standup", at(2025, 6, 6, 9, 30), at(2025, 6, 6, 9, 45), false, "work/standup-1"},
        // Weekly since 2015: the rule is expanded from near the window, keeping its wall time.
        {"Planning, weekly", at(2025, 6, 3, 8, 0), at(2025, 6, 3, 9, 0), false, "work/planning-weekly"},
        // An IANA zone without VTIMEZONE.
        {"New York call", at(2025, 6, 2, 9, 0, "America/New_York"), at(2025, 6, 2, 10, 0, "America/New_York"), false,
         "work/ny-call"},
        // A zone known only from the file's own VTIMEZONE (UTC-3).
        {"Offsite", at(2025, 6, 4, 13, 0, "UTC"), at(2025, 6, 4, 15, 0, "UTC"), false, "work/offsite"},
        // Floating: local time.
        {"Lunch", at(2025, 6, 2, 12, 30), at(2025, 6, 2, 13, 15), false, "work/floating-lunch"},
        {"Long weekend", at(2025, 6, 2, 0, 0), at(2025, 6, 4, 0, 0), true, "home/holiday"},
        {"Dentist", at(2025, 6, 3, 7, 0, "UTC"), at(2025, 6, 3, 7, 30, "UTC"), false, "home/dentist"},
        // UNTIL in UTC is inclusive of the 07:00 Berlin occurrence on Thursday.
        {"Gym", at(2025, 6, 2, 7, 0), at(2025, 6, 2, 8, 0), false, "home/gym"},
        {"Gym", at(2025, 6, 5, 7, 0), at(2025, 6, 5, 8, 0), false, "home/gym"},
        {"Gym", at(2025, 6, 7, 10, 0), at(2025, 6, 7, 11, 0), false, "home/gym"},
        {"Gym", at(2025, 5, 29, 7, 0), {}, false, nullptr},      // before the window: absent
        {"Standup", at(2025, 6, 4, 9, 30), {}, false, nullptr},  // excluded: absent
    }};
    const QList<CalendarEvent> events = week();
    int present = 0;
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.title);
        const CalendarEvent* e = find(events, QString::fromUtf8(x.title), x.start);
        if (!x.identifier) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ++present;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->endDate, x.end);
        EXPECT_EQ(e->isAllDay, x.allDay);
        EXPECT_EQ(e->eventIdentifier, QString::fromUtf8(x.identifier));
        ASSERT_TRUE(e->calendar.has_value());
        EXPECT_EQ(e->calendar->calendarIdentifier, QString::fromUtf8(x.identifier).section(u'/', 0, 0));
    }
    // Nothing else: the malformed files, the .tmp file and the hidden folder give no events.
    EXPECT_EQ(events.size(), present);
}

TEST_F(VdirCalendarStoreTest, ReadsTheFieldsTheApplicationUses) {
    const QList<CalendarEvent> events = week();
    const CalendarEvent* standup = find(events, QStringLiteral("Standup"), at(2025, 6, 2, 9, 30));
    ASSERT_NE(standup, nullptr);
    EXPECT_TRUE(standup->hasAttendees);
    EXPECT_EQ(standup->calendar->title, QStringLiteral("Work"));

    const CalendarEvent* planning = find(events, QStringLiteral("Planning, weekly"), at(2025, 6, 3, 8, 0));
    ASSERT_NE(planning, nullptr);
    EXPECT_EQ(planning->location, QStringLiteral("Room 4\nSecond floor"));
    EXPECT_FALSE(planning->hasAttendees);
    EXPECT_FALSE(planning->url.has_value());

    const CalendarEvent* call = find(events, QStringLiteral("New York call"), at(2025, 6, 2, 9, 0, "America/New_York"));
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->url, QUrl(QStringLiteral("https://us02web.zoom.us/j/123456")));

    const CalendarEvent* dentist = find(events, QStringLiteral("Dentist"), at(2025, 6, 3, 7, 0, "UTC"));
    ASSERT_NE(dentist, nullptr);
    EXPECT_EQ(dentist->notes, QStringLiteral("Bring card.\nJoin: https://meet.google.com/abc-defg-hij"));
    EXPECT_FALSE(dentist->location.has_value());
}

TEST_F(VdirCalendarStoreTest, FloatingAndAllDayTimesFollowTheCurrentZone) {
    dates::ScopedTimeZone newYork(QStringLiteral("America/New_York"));
    const QList<CalendarEvent> events =
        store->events(at(2025, 6, 2, 0, 0, "America/New_York"), at(2025, 6, 3, 0, 0, "America/New_York"));
    EXPECT_NE(find(events, QStringLiteral("Lunch"), at(2025, 6, 2, 12, 30, "America/New_York")), nullptr);
    EXPECT_NE(find(events, QStringLiteral("Long weekend"), at(2025, 6, 2, 0, 0, "America/New_York")), nullptr);
    // Zoned events stay where they are.
    EXPECT_NE(find(events, QStringLiteral("New York call"), at(2025, 6, 2, 9, 0, "America/New_York")), nullptr);
}

TEST_F(VdirCalendarStoreTest, WindowTakesEventsThatOverlapIt) {
    // The two-day holiday began before the window; the planning meeting is running at its start.
    const QList<CalendarEvent> events = store->events(at(2025, 6, 3, 8, 30), at(2025, 6, 3, 8, 45));
    QStringList titles;
    for (const CalendarEvent& e : events) titles.append(*e.title);
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Long weekend"), QStringLiteral("Planning, weekly")}));
}

TEST_F(VdirCalendarStoreTest, WeeklyRuleKeepsItsWallTimeAcrossYearsAndClockChanges) {
    const auto winter = store->events(at(2025, 1, 7, 0, 0), at(2025, 1, 8, 0, 0));
    const auto summer = store->events(at(2025, 7, 1, 0, 0), at(2025, 7, 2, 0, 0));
    ASSERT_EQ(winter.size(), 1);
    ASSERT_EQ(summer.size(), 1);
    EXPECT_EQ(winter[0].startDate, at(2025, 1, 7, 8, 0));
    EXPECT_EQ(summer[0].startDate, at(2025, 7, 1, 8, 0));
    EXPECT_EQ(summer[0].startDate - winter[0].startDate, 175 * 86400.0 - 3600.0);
}

TEST_F(VdirCalendarStoreTest, ListsCalendarsWithTheirDisplayNames) {
    const QList<EventCalendar> calendars = store->calendars();
    ASSERT_EQ(calendars.size(), 2);
    EXPECT_EQ(calendars[0], (EventCalendar{QStringLiteral("home"), QStringLiteral("Home"), CalendarType::Local}));
    EXPECT_EQ(calendars[1], (EventCalendar{QStringLiteral("work"), QStringLiteral("Work"), CalendarType::Local}));
    EXPECT_EQ(store->authorizationStatus(), CalendarAuthorizationStatus::FullAccess);
}

TEST_F(VdirCalendarStoreTest, MissingRootGivesNothingAndSavesNothing) {
    useRoot(test::testHome() + QStringLiteral("/no-such-calendars"));
    EXPECT_TRUE(week().isEmpty());
    EXPECT_TRUE(store->calendars().isEmpty());
    EXPECT_FALSE(store->defaultCalendarForNewEvents().has_value());
    EXPECT_FALSE(store->saveEvent({QStringLiteral("x"), 0, 3600, EventCalendar{QStringLiteral("work"), {}, {}}}));
}

TEST_F(VdirCalendarStoreTest, DefaultsToTildeCalendars) {
    defaults.remove(QStringLiteral("calendarVdirRoot"));
    EXPECT_EQ(VdirCalendarStore::rootFolder(), test::testHome() + QStringLiteral("/.calendars"));
    defaults.setValue(QStringLiteral("calendarVdirRoot"), QStringLiteral("~/cal/"));
    EXPECT_EQ(VdirCalendarStore::rootFolder(), test::testHome() + QStringLiteral("/cal"));
}

TEST_F(VdirCalendarStoreTest, SavedEventReadsBackWithItsTitleEscaped) {
    const QString root = copyFixtures();
    useRoot(root);
    // The first calendar by title, unless one is chosen.
    const auto home = store->defaultCalendarForNewEvents();
    ASSERT_TRUE(home.has_value());
    EXPECT_EQ(home->calendarIdentifier, QStringLiteral("home"));
    defaults.setValue(QStringLiteral("calendarVdirDefault"), QStringLiteral("work"));
    const auto work = store->defaultCalendarForNewEvents();
    EXPECT_EQ(work->calendarIdentifier, QStringLiteral("work"));

    const QString title = QStringLiteral("Call Bob; bring notes, slides\nBEGIN:VEVENT");
    const auto id = store->saveEvent({title, at(2025, 6, 4, 14, 0), at(2025, 6, 4, 14, 20), work});
    ASSERT_TRUE(id.has_value());
    runtime.runUntilIdle();
    ASSERT_TRUE(id->startsWith(u"work/"));
    const QString file = root + QStringLiteral("/work/") + id->mid(5) + QStringLiteral(".ics");
    const QByteArray bytes = test::readFile(file);
    EXPECT_TRUE(bytes.contains("SUMMARY:Call Bob\\; bring notes\\, slides\\nBEGIN:VEVENT")) << bytes.constData();
    EXPECT_EQ(bytes.count("\nBEGIN:VEVENT"), 1);

    const QList<CalendarEvent> events = week();
    const CalendarEvent* saved = find(events, title, at(2025, 6, 4, 14, 0));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->endDate, at(2025, 6, 4, 14, 20));
    EXPECT_EQ(saved->eventIdentifier, *id);
    EXPECT_FALSE(saved->isAllDay);
}

TEST_F(VdirCalendarStoreTest, SavesOnlyIntoExistingCalendars) {
    const QString root = copyFixtures();
    useRoot(root);
    for (const char* calendar : {"missing", "../work", "", "work/.."}) {
        SCOPED_TRACE(calendar);
        EXPECT_FALSE(
            store->saveEvent({QStringLiteral("x"), 0, 3600, EventCalendar{QString::fromUtf8(calendar), {}, {}}}));
    }
    EXPECT_FALSE(store->saveEvent({QStringLiteral("x"), 0, 3600, std::nullopt}));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/x.ics")));
}

TEST_F(VdirCalendarStoreTest, AllDayEventOnAShortDayLastsItsLocalDay) {
    const QString root = test::makeTempFolder(QStringLiteral("vdir"));
    test::writeFile(root + QStringLiteral("/cal/spring.ics"),
                    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:spring\r\n"
                    "DTSTART;VALUE=DATE:20250330\r\nSUMMARY:Clocks go forward\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    useRoot(root);
    const auto events = store->events(at(2025, 3, 30, 0, 0), at(2025, 3, 31, 0, 0));
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].isAllDay);
    EXPECT_EQ(events[0].endDate - events[0].startDate, 23 * 3600.0);
    EXPECT_EQ(events[0].eventIdentifier, QStringLiteral("cal/spring"));
}

TEST_F(VdirCalendarStoreTest, RewrittenAndRemovedFilesAreReadAgain) {
    const QString root = test::makeTempFolder(QStringLiteral("vdir"));
    const QString path = root + QStringLiteral("/cal/e.ics");
    auto event = [](const char* title) {
        return QByteArray(
                   "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:e\r\nDTSTART:20250602T080000Z\r\n"
                   "DTEND:20250602T090000Z\r\nSUMMARY:") +
               title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    auto titles = [&] {
        QStringList out;
        for (const CalendarEvent& e : week()) out.append(e.title.value_or(QString()));
        return out;
    };
    test::writeFile(path, event("First"));
    useRoot(root);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("First")});
    int changes = 0;
    QObject::connect(store.get(), &CalendarStore::changed, [&] { ++changes; });

    // Replaced the way sync tools do it: a new file renamed over the old one, same size; the
    // folder watch reports it.
    test::writeFile(path + QStringLiteral(".tmp"), event("Other"));
    ASSERT_EQ(
        ::rename(QFile::encodeName(path + QStringLiteral(".tmp")).constData(), QFile::encodeName(path).constData()), 0);
    watcher.fire(root + QStringLiteral("/cal"));
    runtime.advance(VdirCalendarStore::kChangeDebounce);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Other")});

    // Written in place, which no folder watch reports: the read after next sees it.
    test::writeFile(path, event("Third one"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Other")});
    runtime.runUntilIdle();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Third one")});

    QFile::remove(path);
    watcher.fire(root + QStringLiteral("/cal"));
    runtime.advance(VdirCalendarStore::kChangeDebounce);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(changes, 3);
}

TEST_F(VdirCalendarStoreTest, HugeRecurrenceStaysBounded) {
    const QString root = test::makeTempFolder(QStringLiteral("vdir"));
    test::writeFile(root + QStringLiteral("/cal/every-second.ics"),
                    "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:s\r\nDTSTART:20000101T000000Z\r\n"
                    "RRULE:FREQ=SECONDLY;COUNT=2000000000\r\nSUMMARY:Tick\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    test::writeFile(root + QStringLiteral("/cal/every-minute.ics"),
                    "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:m\r\nDTSTART:20000101T000000Z\r\n"
                    "RRULE:FREQ=MINUTELY\r\nSUMMARY:Tock\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    useRoot(root);
    const auto events = store->events(at(2025, 6, 2, 10, 0, "UTC"), at(2025, 6, 2, 10, 10, "UTC"));
    // The open-ended rule starts near the window: its ten minutes are all there.
    int tocks = 0;
    for (const auto& e : events) tocks += e.title == QStringLiteral("Tock");
    EXPECT_EQ(tocks, 10);
}

TEST_F(VdirCalendarStoreTest, FolderChangesAreDebouncedOntoTheMainQueue) {
    const QString root = copyFixtures();
    useRoot(root);
    int changes = 0;
    QObject::connect(store.get(), &CalendarStore::changed, [&] { ++changes; });
    EXPECT_EQ(watcher.liveWatches(root), 1);
    EXPECT_EQ(watcher.liveWatches(root + QStringLiteral("/work")), 1);

    test::writeFile(root + QStringLiteral("/work/new.ics"), test::readFile(root + QStringLiteral("/home/dentist.ics")));
    watcher.fire(root + QStringLiteral("/work"));
    runtime.advance(0.3);
    QFile::remove(root + QStringLiteral("/home/gym.ics"));
    watcher.fire(root + QStringLiteral("/home"));
    runtime.advance(0.3);
    EXPECT_EQ(changes, 0);
    runtime.advance(VdirCalendarStore::kChangeDebounce);
    EXPECT_EQ(changes, 1);

    // An event that changed nothing (a temporary file come and gone) is not a change.
    watcher.fire(root + QStringLiteral("/work"));
    runtime.advance(1);
    EXPECT_EQ(changes, 1);

    // A new calendar folder is watched once the root reports it.
    QDir().mkpath(root + QStringLiteral("/family"));
    watcher.fire(root);
    runtime.advance(1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(watcher.liveWatches(root + QStringLiteral("/family")), 1);
    EXPECT_EQ(watcher.liveWatches(root + QStringLiteral("/work")), 1);
}

TEST_F(VdirCalendarStoreTest, RootCreatedLaterIsWatchedOnTheNextRead) {
    const QString root = test::makeTempFolder(QStringLiteral("later")) + QStringLiteral("/calendars");
    watcher.refused.append(root);  // does not exist yet
    useRoot(root);
    EXPECT_EQ(watcher.liveWatches(root), 0);
    QDir().mkpath(root + QStringLiteral("/cal"));
    watcher.refused.clear();
    store->events(0, 1);
    runtime.runUntilIdle();
    EXPECT_EQ(watcher.liveWatches(root), 1);
    EXPECT_EQ(watcher.liveWatches(root + QStringLiteral("/cal")), 1);
}

TEST_F(VdirCalendarStoreTest, AccessRequestIsGrantedWithoutPrompting) {
    std::optional<bool> answer;
    store->requestFullAccessToEvents([&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer.has_value());
    runtime.runUntilIdle();
    EXPECT_EQ(answer, true);
}

}  // namespace
