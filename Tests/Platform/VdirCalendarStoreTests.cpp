/*
 * Runs VdirCalendarStore over folders of .ics files and checks the events, calendars and change
 * signals it gives. A store takes its root from UserDefaults, reads the files into an index
 * through the Runtime, and answers events() from whatever index is in. So the tests set the root
 * before building a store and run the runtime before relying on a read. After changing files they
 * fire the fake watcher and let the debounce pass, or read twice with the runtime run between.
 * Runtime, UserDefaults and FolderWatcher are shared and swapped for doubles around each test.
 */
#include "Platform/Calendar/VdirCalendarStore.h"

#include "Platform/Calendar/CalendarIndex.h"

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

// Tests that write work on a copy or on a fresh folder, so these shared files stay the same for
// the others.
const QString kFixtures = QStringLiteral(MORVELLE_FIXTURES "/calendars");
const QString kHostile = QStringLiteral(MORVELLE_FIXTURES "/calendars-hostile");

// Computed through Qt's own zone data, independently of the code under test.
Instant at(int y, int mo, int d, int h, int mi, const char* zone = "Europe/Berlin") {
    return fromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(zone)));
}

QString copyFixtures() {
    const QString root = test::makeTempFolder(QStringLiteral("vdir"));
    // Hidden is needed for the walk to enter the fixtures' hidden folder; without it the copy
    // would lack files the store is expected to ignore.
    QDirIterator it(kFixtures, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        test::writeFile(root + from.mid(kFixtures.size()), test::readFile(from));
    }
    return root;
}

class VdirCalendarStoreTest : public ::testing::Test {
protected:
    // The doubles go in before useRoot builds the store, which reads the shared defaults and
    // schedules its first index on the shared runtime.
    void SetUp() override {
        Runtime::setShared(&runtime);
        UserDefaults::setStandard(&defaults);
        FolderWatcher::setShared(&watcher);
        useRoot(kFixtures);
    }
    void TearDown() override {
        // The store goes first, while the runtime, defaults and watcher it was built on are still
        // installed.
        store.reset();
        FolderWatcher::setShared(nullptr);
        UserDefaults::setStandard(nullptr);
        Runtime::setShared(nullptr);
    }

    // A store on the root, with its first index read.
    void useRoot(const QString& root) {
        // The root has to be set before the store is built. The new store is complete before the
        // assignment destroys the old one, so for a moment both exist on the same watcher.
        // runUntilIdle then finishes the first index; without it the first reads would come back
        // empty.
        defaults.setValue(QStringLiteral("calendarVdirRoot"), root);
        store = std::make_unique<VdirCalendarStore>(&watcher);
        runtime.runUntilIdle();
    }

    // Monday 2 June to Monday 9 June 2025, midnight to midnight in Berlin; the fixtures give 13
    // events in it.
    QList<CalendarEvent> week() { return store->events(at(2025, 6, 2, 0, 0), at(2025, 6, 9, 0, 0)); }

    // A root with one calendar holding one file.
    QString rootWith(const QByteArray& ics) {
        const QString root = test::makeTempFolder(QStringLiteral("vdir"));
        // The folder name is the calendar's identifier, and the file name less .ics completes the
        // event's, so this event is "cal/e".
        test::writeFile(root + QStringLiteral("/cal/e.ics"), ics);
        return root;
    }

    // Starts keep the order events() gave them, so comparing with a list checks order as well as
    // times. An untitled event does not match.
    std::vector<Instant> startsOf(const QList<CalendarEvent>& events, const QString& title) {
        std::vector<Instant> out;
        for (const CalendarEvent& e : events)
            if (e.title == title) out.push_back(e.startDate);
        return out;
    }

    // The pointer leads into the caller's list and is good only while that list lives unchanged,
    // so callers keep the result of events() in a local first.
    static const CalendarEvent* find(const QList<CalendarEvent>& events, const QString& title, Instant start) {
        for (const CalendarEvent& e : events)
            if (e.title == title && e.startDate == start) return &e;
        return nullptr;
    }

    // Floating and all-day times are read in the current zone, so it is pinned to Berlin and
    // results do not depend on the machine. The runtime's clock below stands at 08:00 on the
    // Monday that week() starts with.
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
    // The 15 rows are 13 events that must be there and two, with a null identifier, that must not.
    // Starts in other zones are compared as instants: 09:00 in New York is 15:00 in Berlin that
    // day.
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
        // section takes the part before the slash, so "work/standup-1" has to belong to calendar
        // "work".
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
    // Overrides the fixture's Berlin zone until the test ends. The index was read under Berlin and
    // is not read again here, so floating and all-day times must be worked out at the query rather
    // than stored as instants. Lunch is at 12:30 wherever the user is.
    dates::ScopedTimeZone newYork(QStringLiteral("America/New_York"));
    const QList<CalendarEvent> events =
        store->events(at(2025, 6, 2, 0, 0, "America/New_York"), at(2025, 6, 3, 0, 0, "America/New_York"));
    EXPECT_NE(find(events, QStringLiteral("Lunch"), at(2025, 6, 2, 12, 30, "America/New_York")), nullptr);
    EXPECT_NE(find(events, QStringLiteral("Long weekend"), at(2025, 6, 2, 0, 0, "America/New_York")), nullptr);
    // Zoned events stay where they are.
    EXPECT_NE(find(events, QStringLiteral("New York call"), at(2025, 6, 2, 9, 0, "America/New_York")), nullptr);
}

// A 15-minute window in which nothing starts: the holiday runs from 2 June 00:00 to 4 June 00:00
// and the planning meeting from 08:00 to 09:00, so both are found by overlap and not by start.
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
    // 175 days, or 25 weeks, less the hour lost when summer time began: 15,120,000 - 3,600
    // seconds. 08:00 in Berlin is 07:00 UTC in January and 06:00 UTC in July.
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
    // rootFolder reads the setting at the call. The leading tilde becomes the home folder and the
    // trailing slash goes.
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

    // The semicolon, comma and line break all need escaping in iCalendar text. Written raw, the
    // break would put BEGIN:VEVENT on a line of its own and open a second event.
    const QString title = QStringLiteral("Call Bob; bring notes, slides\nBEGIN:VEVENT");
    const auto id = store->saveEvent({title, at(2025, 6, 4, 14, 0), at(2025, 6, 4, 14, 20), work});
    ASSERT_TRUE(id.has_value());
    // Lets the store take the new file into its index, so that week() below can find it.
    runtime.runUntilIdle();
    ASSERT_TRUE(id->startsWith(u"work/"));
    const QString file = root + QStringLiteral("/work/") + id->mid(5) + QStringLiteral(".ics");
    const QByteArray bytes = test::readFile(file);
    EXPECT_TRUE(bytes.contains("SUMMARY:Call Bob\\; bring notes\\, slides\\nBEGIN:VEVENT")) << bytes.constData();
    // Counts a real line feed before BEGIN:VEVENT; in the title there is a backslash and an n
    // instead, so the event's own line is the one match.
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
    // An empty name and "work/.." both lead to the root, which exists, so being an existing folder
    // is not enough; "../work" leads out of the root.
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
    // Without DTEND an all-day event lasts one day, to the next local midnight. On 30 March 2025
    // Berlin skips from 02:00 to 03:00, so that is 23 hours; adding 86,400 seconds would end it at
    // 01:00 on the 31st.
    EXPECT_EQ(events[0].endDate - events[0].startDate, 23 * 3600.0);
    EXPECT_EQ(events[0].eventIdentifier, QStringLiteral("cal/spring"));
}

TEST_F(VdirCalendarStoreTest, RewrittenAndRemovedFilesAreReadAgain) {
    const QString root = test::makeTempFolder(QStringLiteral("vdir"));
    const QString path = root + QStringLiteral("/cal/e.ics");
    // Titles of equal length give files of equal size: "First" and "Other" have five letters each,
    // so size cannot tell the replacement from the file it replaces.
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
    // The watcher's report only starts the wait; the files are read and changed is emitted when
    // the debounce has passed.
    runtime.advance(VdirCalendarStore::kChangeDebounce);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Other")});

    // Written in place, which no folder watch reports: the read after next sees it.
    test::writeFile(path, event("Third one"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Other")});
    // The read above gave the old title and set off a check of the files; running the runtime
    // completes it.
    runtime.runUntilIdle();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Third one")});

    QFile::remove(path);
    watcher.fire(root + QStringLiteral("/cal"));
    runtime.advance(VdirCalendarStore::kChangeDebounce);
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(changes, 3);
}

// The counted rule has to be followed from 2000, some 802 million seconds before the window, with
// its two billion not used up by then, so a budget must cut it off. Its neighbour has to come
// through whole: ten starts, 10:00 to 10:09.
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
    // The two reports come 0.3 seconds apart and concern different folders. They must give one
    // changed between them, after a full kChangeDebounce without a report.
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
    // Rescanning must not add a second watch to a folder already watched.
    EXPECT_EQ(watcher.liveWatches(root + QStringLiteral("/work")), 1);
}

TEST_F(VdirCalendarStoreTest, RootCreatedLaterIsWatchedOnTheNextRead) {
    const QString root = test::makeTempFolder(QStringLiteral("later")) + QStringLiteral("/calendars");
    // The fake watcher declines this path, so the store begins with no watch.
    watcher.refused.append(root);  // does not exist yet
    useRoot(root);
    EXPECT_EQ(watcher.liveWatches(root), 0);
    QDir().mkpath(root + QStringLiteral("/cal"));
    watcher.refused.clear();
    // The window does not matter; the read itself makes the store try the root again.
    store->events(0, 1);
    runtime.runUntilIdle();
    EXPECT_EQ(watcher.liveWatches(root), 1);
    EXPECT_EQ(watcher.liveWatches(root + QStringLiteral("/cal")), 1);
}

TEST_F(VdirCalendarStoreTest, AccessRequestIsGrantedWithoutPrompting) {
    std::optional<bool> answer;
    store->requestFullAccessToEvents([&](bool granted) { answer = granted; });
    // The answer comes through the runtime, not inside the call, so requestFullAccessToEvents
    // returns before its callback runs.
    EXPECT_FALSE(answer.has_value());
    runtime.runUntilIdle();
    EXPECT_EQ(answer, true);
}

// ---- Rules that repeat within a day

QByteArray fastRule(const char* start, const char* rule, const char* zone = "Europe/Berlin") {
    // DURATION makes an occurrence ten minutes long, so one that starts less than ten minutes
    // before a window still overlaps it. The tests below allow for this as 600 seconds. There is
    // no VTIMEZONE, so zone must be a name known without the file.
    return QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:fast\r\nDTSTART;TZID=") + zone + ":" + start +
           "\r\nDURATION:PT10M\r\nRRULE:" + rule + "\r\nSUMMARY:Fast\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Hours are counted on the wall clock from DTSTART. Clocks go back on 25 October, so 4,816 real
// hours pass by 19 December 00:00; stepping in real time would land on 23:00 and 04:00 instead.
TEST_F(VdirCalendarStoreTest, EveryFiveHoursLandsOnItsPhaseWhateverTheWindow) {
    useRoot(rootWith(fastRule("20260601T090000", "FREQ=HOURLY;INTERVAL=5")));
    // 4,815 wall-clock hours after 1 June 09:00 is 19 December 00:00: a whole number of fives.
    const std::vector<Instant> expected{at(2026, 12, 19, 0, 0), at(2026, 12, 19, 5, 0), at(2026, 12, 19, 10, 0),
                                        at(2026, 12, 19, 15, 0), at(2026, 12, 19, 20, 0)};
    // The day's window and the meeting watcher's fourteen days from mid-morning agree.
    EXPECT_EQ(startsOf(store->events(at(2026, 12, 19, 0, 0), at(2026, 12, 20, 0, 0)), QStringLiteral("Fast")),
              expected);
    std::vector<Instant> fromMorning;
    for (Instant t : startsOf(store->events(at(2026, 12, 18, 10, 17), at(2026, 12, 18, 10, 17) + 14 * 86400.0),
                              QStringLiteral("Fast")))
        if (t >= at(2026, 12, 19, 0, 0) && t < at(2026, 12, 20, 0, 0)) fromMorning.push_back(t);
    EXPECT_EQ(fromMorning, expected);
}

TEST_F(VdirCalendarStoreTest, FastRulesMatchTimesComputedIndependently) {
    struct Case {
        const char* rule;
        int unitSeconds;
        int interval;
        QDateTime from, to;  // the query window, in Berlin time
    };
    const QTimeZone berlin("Europe/Berlin");
    auto berlinTime = [&](int y, int mo, int d, int h, int mi) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi), berlin);
    };
    const std::array<Case, 9> cases{{
        {"FREQ=HOURLY", 3600, 1, berlinTime(2026, 12, 19, 0, 0), berlinTime(2026, 12, 20, 0, 0)},
        {"FREQ=HOURLY;INTERVAL=7", 3600, 7, berlinTime(2026, 12, 19, 0, 0), berlinTime(2026, 12, 22, 0, 0)},
        {"FREQ=HOURLY;INTERVAL=11", 3600, 11, berlinTime(2026, 8, 1, 0, 0), berlinTime(2026, 8, 5, 0, 0)},
        // Windows holding the clock changes themselves.
        {"FREQ=HOURLY;INTERVAL=5", 3600, 5, berlinTime(2026, 10, 24, 12, 0), berlinTime(2026, 10, 26, 12, 0)},
        {"FREQ=HOURLY;INTERVAL=3", 3600, 3, berlinTime(2027, 3, 27, 12, 0), berlinTime(2027, 3, 29, 12, 0)},
        {"FREQ=MINUTELY;INTERVAL=7", 60, 7, berlinTime(2026, 12, 19, 9, 0), berlinTime(2026, 12, 19, 12, 0)},
        {"FREQ=MINUTELY;INTERVAL=25", 60, 25, berlinTime(2026, 12, 19, 9, 0), berlinTime(2026, 12, 20, 0, 0)},
        {"FREQ=MINUTELY;INTERVAL=90", 60, 90, berlinTime(2027, 1, 5, 0, 0), berlinTime(2027, 1, 7, 0, 0)},
        {"FREQ=MINUTELY;INTERVAL=13", 60, 13, berlinTime(2026, 10, 24, 22, 0), berlinTime(2026, 10, 25, 6, 0)},
    }};
    useRoot(rootWith(fastRule("20260601T090000", "FREQ=HOURLY")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        useRoot(rootWith(fastRule("20260601T090000", c.rule)));
        // Wall-clock steps from the start, read as Berlin times by Qt; the hours a clock change
        // skips or repeats are left out of the comparison.
        std::vector<Instant> expected;
        const QDateTime startWall(QDate(2026, 6, 1), QTime(9, 0), QTimeZone::utc());
        // k counts steps from DTSTART. For INTERVAL=7 hours, 688 steps are 4,816 hours, which is
        // 19 December 01:00, the first start in that window; step 687 falls on 18 December 18:00
        // and ends before the window opens.
        for (qint64 k = 0;; ++k) {
            // startWall is in UTC, where no hour is skipped, so addSecs moves a plain clock; the
            // next line reads the same date and time as Berlin's.
            const QDateTime wall = startWall.addSecs(k * c.interval * c.unitSeconds);
            const QDateTime local(wall.date(), wall.time(), berlin);
            if (local >= c.to) break;
            if (local.addSecs(600) > c.from) expected.push_back(fromQDateTime(local));
        }
        // Drops 01:00 to 03:59 on the two change days, around the hour that October repeats and
        // March skips. Both lists go through it, so they stay comparable.
        auto awayFromChanges = [&](std::vector<Instant> v) {
            std::erase_if(v, [&](Instant t) {
                const QDateTime d = toQDateTime(t).toTimeZone(berlin);
                return (d.date() == QDate(2026, 10, 25) || d.date() == QDate(2027, 3, 28)) && d.time().hour() >= 1 &&
                       d.time().hour() < 4;
            });
            return v;
        };
        const auto actual = startsOf(store->events(fromQDateTime(c.from), fromQDateTime(c.to)), QStringLiteral("Fast"));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(awayFromChanges(actual), awayFromChanges(expected));
    }
}

TEST_F(VdirCalendarStoreTest, SecondlyRuleStartedDaysBeforeTheWindowFillsIt) {
    const Instant window = at(2025, 6, 2, 10, 0, "UTC");
    // The rule lands on the window exactly: 10:00:00 is 295,197 seconds after the start, or 42,171
    // steps of seven. With COUNT those steps have to be counted through, and a million is far from
    // used up.
    for (const char* rule : {"FREQ=SECONDLY;INTERVAL=7", "FREQ=SECONDLY;INTERVAL=7;COUNT=1000000"}) {
        SCOPED_TRACE(rule);
        useRoot(rootWith(fastRule("20250530T000003", rule, "UTC")));
        // 85 starts before the window, back to 595 seconds, and 9 inside its minute make 94.
        std::vector<Instant> expected;
        const Instant start = at(2025, 5, 30, 0, 0, "UTC") + 3;
        // Ten minutes long, so the ones from the ten minutes before the window overlap it too.
        for (Instant t = start; t < window + 60; t += 7)
            if (t + 600 > window) expected.push_back(t);
        EXPECT_EQ(startsOf(store->events(window, window + 60), QStringLiteral("Fast")), expected);
    }
    // A count that ran out before the window gives nothing there.
    useRoot(rootWith(fastRule("20250530T000003", "FREQ=SECONDLY;INTERVAL=7;COUNT=1000", "UTC")));
    // A thousand starts seven seconds apart end at 01:56:36 on 30 May.
    EXPECT_TRUE(store->events(window, window + 60).isEmpty());
}

// ---- Hostile files beside ordinary ones

class HostileCalendarTest : public VdirCalendarStoreTest, public ::testing::WithParamInterface<const char*> {};

// The week is read before and after one hostile file joins the work calendar. Comparing whole
// lists catches a lost, changed or reordered ordinary event.
TEST_P(HostileCalendarTest, LeavesTheRestOfTheCalendarIntact) {
    const QString root = copyFixtures();
    useRoot(root);
    const QList<CalendarEvent> ordinary = week();
    ASSERT_EQ(ordinary.size(), 13);

    const QString name = QString::fromUtf8(GetParam());
    test::writeFile(root + QStringLiteral("/work/") + name, test::readFile(kHostile + u'/' + name));
    watcher.fire(root + QStringLiteral("/work"));
    runtime.advance(VdirCalendarStore::kChangeDebounce);

    const QList<CalendarEvent> events = week();
    QList<CalendarEvent> others;
    int hostile = 0;
    for (const CalendarEvent& e : events) {
        // chopped(4) removes ".ics", which leaves the file's part of the identifier.
        if (e.eventIdentifier == QStringLiteral("work/") + name.chopped(4)) {
            ++hostile;
            // 366 days plus one hour, room for a span over a clock change; a longer event must be
            // shortened or left out.
            EXPECT_LE(e.endDate - e.startDate, 366 * 86400.0 + 3600);
        } else {
            others.append(e);
        }
    }
    EXPECT_EQ(others, ordinary);
    EXPECT_LE(hostile, CalendarIndex::kEventOccurrences);
}

TEST_F(VdirCalendarStoreTest, ManyHostileFilesDoNotCrowdOutOrdinaryRecurringEvents) {
    const QString root = copyFixtures();
    useRoot(root);
    const QList<CalendarEvent> ordinary = week();
    // More of them than one query's budget covers, named to sort among the ordinary files.
    for (const char* name : {"long-duration", "exdates", "many-rules"}) {
        const QByteArray bytes = test::readFile(kHostile + u'/' + QString::fromUtf8(name) + QStringLiteral(".ics"));
        // Ninety files in all. The number put into the UIDs makes each copy an event of its own;
        // with equal UIDs they could be taken for one. replace edits in place, so it works on a
        // copy of bytes.
        for (int i = 0; i < 30; ++i)
            test::writeFile(root + QStringLiteral("/work/%1-%2.ics").arg(QString::fromUtf8(name)).arg(i),
                            QByteArray(bytes).replace("UID:", "UID:" + QByteArray::number(i)));
    }
    watcher.fire(root + QStringLiteral("/work"));
    runtime.advance(VdirCalendarStore::kChangeDebounce);
    const QStringList hostileTitles{QStringLiteral("For ever"), QStringLiteral("Ten minutes"), QStringLiteral("Ticks")};
    QList<CalendarEvent> others;
    for (const CalendarEvent& e : week())
        if (!hostileTitles.contains(e.title.value_or(QString()))) others.append(e);
    EXPECT_EQ(others, ordinary);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileCalendarTest,
                         ::testing::Values("long-duration.ics", "exdates.ics", "many-rules.ics"),
                         [](const auto& info) { return test::caseName(info.param); });

TEST_F(VdirCalendarStoreTest, CountedRuleKeepsItsExdatesInAFileDefinedZone) {
    // Every ten minutes from 09:00 to 16:50 since January, forty of them excluded that week.
    useRoot(rootWith(test::readFile(kHostile + QStringLiteral("/exdates.ics"))));
    const auto starts = startsOf(week(), QStringLiteral("Ten minutes"));
    std::vector<Instant> expected;
    for (int day = 2; day <= 8; ++day)
        for (int hour = 9; hour <= 16; ++hour)
            for (int minute = 0; minute < 60; minute += 10) {
                // From 2 to 6 June one start an hour is excluded, ten minutes later each hour:
                // 09:00, 10:10, up to 14:50, then 15:00 and 16:10. That is 8 a day and 40 in all,
                // leaving 296 of the week's 336.
                const bool excluded = day <= 6 && minute == 10 * ((hour - 9) % 6);
                if (!excluded) expected.push_back(at(2025, 6, day, hour, minute));
            }
    EXPECT_EQ(starts, expected);
}

TEST_F(VdirCalendarStoreTest, FilesAreReadAgainOnlyWhenTheirIdentityChanges) {
    const QString root = test::makeTempFolder(QStringLiteral("vdir"));
    const QString path = root + QStringLiteral("/cal/e.ics");
    auto event = [](const char* title) {
        return QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:e\r\nDTSTART:20250602T080000Z\r\nSUMMARY:") + title +
               "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    // "Before" and "Behind" are equally long, so size does not give the second write away and the
    // modification time decides.
    test::writeFile(path, event("Before"));
    test::setModificationTime(path, 1748800000);
    useRoot(root);
    // The same size, modification time and inode: the index keeps what it read.
    test::writeFile(path, event("Behind"));
    test::setModificationTime(path, 1748800000);
    // This read only prompts the check; runUntilIdle carries it out and the next read shows the
    // outcome.
    week();
    runtime.runUntilIdle();
    EXPECT_EQ(week().value(0).title, QStringLiteral("Before"));
    test::setModificationTime(path, 1748800001);
    week();
    runtime.runUntilIdle();
    EXPECT_EQ(week().value(0).title, QStringLiteral("Behind"));
}

TEST_F(VdirCalendarStoreTest, ReadsBeforeTheFirstIndexGiveNothingThenChangedFollows) {
    defaults.setValue(QStringLiteral("calendarVdirRoot"), kFixtures);
    // Built without running the runtime, unlike in useRoot, so the reads below meet a store whose
    // index is not in yet. They must return empty at once, not wait.
    store = std::make_unique<VdirCalendarStore>(&watcher);
    int changes = 0;
    QObject::connect(store.get(), &CalendarStore::changed, [&] { ++changes; });
    EXPECT_TRUE(week().isEmpty());
    EXPECT_TRUE(store->calendars().isEmpty());
    runtime.runUntilIdle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(week().size(), 13);
}

TEST_F(VdirCalendarStoreTest, IndexIsReadOnItsOwnThreadWhileTheMainThreadReads) {
    const QString root = copyFixtures();
    // Each copy gets its own UID prefix. The override in the file gets the same one, so it still
    // belongs to its series and a copy gives four events in the week, for 813 with the 13 from the
    // fixtures.
    for (int i = 0; i < 200; ++i)
        test::writeFile(
            root + QStringLiteral("/work/copy-%1.ics").arg(i),
            test::readFile(root + QStringLiteral("/work/standup.ics")).replace("UID:", "UID:" + QByteArray::number(i)));
    defaults.setValue(QStringLiteral("calendarVdirRoot"), root);
    Runtime::setShared(nullptr);  // the real runtime: a thread of its own reads the files
    store = std::make_unique<VdirCalendarStore>(&watcher);
    int changes = 0;
    QObject::connect(store.get(), &CalendarStore::changed, [&] { ++changes; });
    // Reads meanwhile answer at once from whatever index is in.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            week();
            return changes > 0;
        },
        10000));
    // The count is exact as soon as changed has come, so the index has to come in whole and not
    // file by file.
    EXPECT_EQ(week().size(), 13 + 200 * 4);
    // The store goes while the real runtime it started on is still in use; the manual one is then
    // put back for TearDown.
    store.reset();
    Runtime::setShared(&runtime);
}

TEST_F(VdirCalendarStoreTest, ZoneDefinitionsLibicalCannotWorkOutSafelyReadAsLocalTime) {
    // libical would work this definition out second by second, for ever, under a lock every zone
    // conversion takes; the usual yearly kind next to it is used as defined (UTC+3 all year).
    auto file = [](const char* rule) {
        // "Own Time" is no IANA name, so the definition in the file is the one source for its
        // offset.
        return QByteArray(
                   "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Own Time\r\nBEGIN:STANDARD\r\n"
                   "DTSTART:20200101T000000\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nRRULE:") +
               rule +
               "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:z\r\n"
               "DTSTART;TZID=Own Time:20250602T090000\r\nSUMMARY:Zoned\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    // The two outcomes are an hour apart: 09:00 at UTC+3 is 06:00 UTC, while 09:00 read as Berlin
    // time is 07:00 UTC. A 30 February never comes, so a search for it has no natural end.
    const struct {
        const char* rule;
        Instant expected;
    } cases[] = {
        {"FREQ=SECONDLY", at(2025, 6, 2, 9, 0)},
        {"FREQ=HOURLY", at(2025, 6, 2, 9, 0)},
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", at(2025, 6, 2, 9, 0)},
        {"FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", at(2025, 6, 2, 6, 0, "UTC")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        useRoot(rootWith(file(c.rule)));
        EXPECT_EQ(startsOf(week(), QStringLiteral("Zoned")), std::vector<Instant>{c.expected});
    }
}

}  // namespace
