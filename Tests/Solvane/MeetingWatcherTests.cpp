/*
 * Runs a MeetingWatcher against a fake calendar store, a notification centre double and a
 * hand-driven clock, and checks which meeting it shows, when it publishes a change and which
 * alerts it leaves pending. The fixture installs the doubles as shared instances; a test then
 * fills the store and calls start(), which builds the watcher and drains the runtime so that the
 * first read is done. Later reads are provoked by advancing the clock, by the store's change
 * signal or by setActive(true). The helper functions at the top build events relative to one fixed
 * instant, so expected times and alert identifiers can be written out as literals.
 */
#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Support/Doubles/FakeCalendarStore.h"
#include "Support/Doubles/FakeUserNotificationCenter.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>
#include <QDateTime>

#include <optional>
#include <vector>

using namespace morvelle;
using platform::CalendarAuthorizationStatus;
using platform::CalendarEvent;
using Meeting = MeetingWatcher::Meeting;

namespace {

Instant utc(const char* iso) {
    return fromQDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// Berlin, Tuesday 2025-06-03 08:00 local; 1748930400 s since 1970.
const Instant kNow = utc("2025-06-03T06:00:00Z");
// Like kNow, this must stay above kChoices: that table calls the event helpers during static
// initialisation, and within one source file objects are initialised in declaration order.
const QUrl kZoom(QStringLiteral("https://acme.zoom.us/j/42"));

// An hour-long event with a location, so that it never looks like a todo unless a case says so.
CalendarEvent event(const char* title, double startIn, double duration = 3600) {
    CalendarEvent e;
    // The identifier follows from the title, so "Soon" yields the SOON seen in alert identifiers,
    // and two events with the same title share one identifier.
    e.eventIdentifier = QString::fromLatin1(title).toUpper();
    e.title = QString::fromLatin1(title);
    // A negative startIn puts the start in the past: event("Running", -600) began ten minutes ago
    // and has 50 minutes left.
    e.startDate = kNow + startIn;
    e.endDate = e.startDate + duration;
    e.location = QStringLiteral("Room 4");
    return e;
}
CalendarEvent withLink(CalendarEvent e) {
    // The link sits inside a sentence, so the watcher has to pick the URL out of the text.
    e.notes = QStringLiteral("Join: ") + kZoom.toString();
    return e;
}
CalendarEvent withAttendees(CalendarEvent e) {
    e.hasAttendees = true;
    return e;
}
CalendarEvent allDay(CalendarEvent e) {
    e.isAllDay = true;
    return e;
}
// Short, personal, no location: a todo rather than a meeting.
CalendarEvent todoLike(CalendarEvent e) {
    e.location.reset();
    // The end is computed again from the start, which cuts the default hour to 30 minutes.
    e.endDate = e.startDate + 1800;
    return e;
}

class MeetingWatcherTest : public ::testing::Test {
protected:
    MeetingWatcherTest() {
        Runtime::setShared(&runtime);
        platform::UserNotificationCenter::setCurrent(&centre);
        platform::UserDefaults::setStandard(&defaults);
        CalendarFallback::setShared(&calendar);
        centre.status = platform::AuthorizationStatus::Authorized;
    }
    // The watcher goes first, while the calendar and runtime it was built with are still
    // installed. The shared pointers are then cleared in reverse order, before the members they
    // point to are destroyed.
    ~MeetingWatcherTest() override {
        watcher.reset();
        CalendarFallback::setShared(nullptr);
        platform::UserDefaults::setStandard(nullptr);
        platform::UserNotificationCenter::setCurrent(nullptr);
        Runtime::setShared(nullptr);
    }

    // Kept apart from the constructor so that a test can set the store's events and access status
    // before the first read.
    MeetingWatcher& start() {
        watcher.emplace(calendar, runtime);
        MeetingWatcher::setShared(&*watcher);
        // Connected before the runtime is drained, so the publication caused by the first read is
        // counted too.
        QObject::connect(&*watcher, &MeetingWatcher::nextChanged, [this] { ++published; });
        runtime.runUntilIdle();
        return *watcher;
    }
    // Needs start() first, since it dereferences the watcher. An absent value means no meeting is
    // shown.
    std::optional<QString> nextTitle() const {
        if (!watcher->next()) return std::nullopt;
        return watcher->next()->title;
    }

    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    // Declaration order matters from here on: the centre takes the runtime and the calendar takes
    // the store, so each must be constructed after what it uses.
    ManualRuntime runtime{kNow};
    platform::FakeUserNotificationCenter centre{runtime};
    platform::InMemoryUserDefaults defaults;
    platform::FakeCalendarStore store;
    CalendarFallback calendar{store};
    std::optional<MeetingWatcher> watcher;
    int published = 0;
};

struct ChoiceCase {
    // Also becomes the test's name suffix, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    std::vector<CalendarEvent> events;  // in store order
    std::optional<const char*> next;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// parameter.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

// Rivals are arranged so that a simpler rule would pick the wrong one. Sync starts in three days
// and Focus in two hours, yet the link wins; B and A start together, so only store order separates
// them; Far starts one second after the window ends.
const ChoiceCase kChoices[] = {
    {"NothingInFourteenDays", {}, std::nullopt},
    {"MeetingInProgressIsNext", {event("Later", 3600), event("Running", -600)}, "Running"},
    {"EndedMeetingIsNot", {event("Ended", -3600), event("Later", 7200)}, "Later"},
    {"AllDayAndTodoEventsNeverAre",
     {allDay(withLink(event("Holiday", 0, 86400))), withLink(todoLike(event("Pay rent", 600)))},
     std::nullopt},
    {"LinkDaysAheadBeatsAnEarlierEvent", {event("Focus", 7200), withLink(event("Sync", 3 * 86400))}, "Sync"},
    {"AttendeesBeatTheFirst", {event("Solo", 3600), withAttendees(event("Team", 7200))}, "Team"},
    {"FirstOfEqualStartsKeepsStoreOrder", {event("B", 3600), event("A", 3600)}, "B"},
    {"BeyondFourteenDaysIsNotRead", {withLink(event("Far", MeetingWatcher::kWindow + 1))}, std::nullopt},
};

class MeetingChoiceTest : public MeetingWatcherTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MeetingChoiceTest, MeetingToShow) {
    const ChoiceCase& c = GetParam();
    store.storedEvents = QList<CalendarEvent>(c.events.begin(), c.events.end());
    start();
    EXPECT_EQ(nextTitle(), c.next ? std::optional<QString>(QString::fromLatin1(*c.next)) : std::nullopt);
    ASSERT_EQ(store.queriedWindows.size(), 1);
    // The window is 14 x 86400 = 1209600 s, starting exactly at kNow because the manual clock has
    // not been advanced.
    EXPECT_EQ(store.queriedWindows[0], std::make_pair(kNow, kNow + 1209600));
}

INSTANTIATE_TEST_SUITE_P(Choices, MeetingChoiceTest, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeetingWatcherTest, NextCarriesTitleTimesAndLink) {
    CalendarEvent untitled = withLink(event("x", 1800));
    // A missing title has two different replacements: "Untitled" in the published meeting and
    // "Meeting" in the alert.
    untitled.title.reset();
    store.storedEvents = {untitled};
    start();
    ASSERT_TRUE(watcher->next());
    EXPECT_EQ(*watcher->next(), (Meeting{QStringLiteral("Untitled"), kNow + 1800, kNow + 5400, kZoom}));
    EXPECT_EQ(watcher->nextValue().value<Meeting>().joinURLValue(), kZoom);
    EXPECT_TRUE(watcher->nextChangeAnimated());
    // The alert of an untitled meeting says "Meeting".
    ASSERT_EQ(centre.pending().size(), 1);
    EXPECT_EQ(centre.pending()[0].content.title, QStringLiteral("Meeting"));
}

TEST_F(MeetingWatcherTest, WithoutAccessTimerAndCalendarChangesChangeNothing) {
    store.status = CalendarAuthorizationStatus::NotDetermined;
    store.storedEvents = {withLink(event("Sync", 3600))};
    start();
    runtime.advance(MeetingWatcher::kRefreshInterval);
    // The change signal is a separate path from the timer, and neither may query events or prompt
    // while access is undecided.
    store.emitChanged();
    runtime.runUntilIdle();
    EXPECT_EQ(store.requestCount, 0) << "no prompt";
    EXPECT_EQ(store.eventQueries, 0);
    EXPECT_TRUE(centre.calls().isEmpty()) << "no alert touched";
    EXPECT_EQ(published, 0);

    // Access revoked later: the last meeting stays until the notch opens again.
    store.status = CalendarAuthorizationStatus::FullAccess;
    // Changing the status sends no signal, so it is the next timed refresh that notices the new
    // access.
    runtime.advance(MeetingWatcher::kRefreshInterval);
    ASSERT_EQ(nextTitle(), QStringLiteral("Sync"));
    store.status = CalendarAuthorizationStatus::Denied;
    // Drops the calls made while scheduling, so the emptiness check below covers only the refresh
    // after access was revoked.
    centre.clearCalls();
    runtime.advance(MeetingWatcher::kRefreshInterval);
    EXPECT_EQ(nextTitle(), QStringLiteral("Sync"));
    EXPECT_TRUE(centre.calls().isEmpty());
    watcher->setActive(true);
    runtime.runUntilIdle();
    EXPECT_EQ(nextTitle(), std::nullopt);
    EXPECT_EQ(centre.pendingIdentifiers().size(), 1) << "refusal leaves the alerts alone";
}

TEST_F(MeetingWatcherTest, OpeningTheNotchAsksAndARefusalClearsNext) {
    store.status = CalendarAuthorizationStatus::NotDetermined;
    start();
    watcher->setActive(false);
    runtime.runUntilIdle();
    EXPECT_EQ(store.requestCount, 0);
    watcher->setActive(true);
    runtime.runUntilIdle();
    ASSERT_EQ(store.pendingRequests(), 1);
    store.answerRequests(false);
    runtime.runUntilIdle();
    EXPECT_EQ(watcher->next(), std::nullopt);
    // Next was already empty, so comparing old and new values would have published nothing; the
    // refusal still counts as one change.
    EXPECT_EQ(published, 1) << "set directly, without the equality test";
    EXPECT_FALSE(watcher->nextChangeAnimated());
    EXPECT_FALSE(watcher->nextValue().isValid());
    EXPECT_TRUE(centre.calls().isEmpty());
}

TEST_F(MeetingWatcherTest, IdenticalRefreshPublishesNothing) {
    store.storedEvents = {withLink(event("Sync", 3600))};
    start();
    EXPECT_EQ(published, 1);
    runtime.advance(MeetingWatcher::kRefreshInterval);
    watcher->setActive(true);
    runtime.runUntilIdle();
    // One query each for the start, the timer and the opening. All three read the calendar, but
    // only the first result differs from what was shown.
    EXPECT_EQ(store.eventQueries, 3);
    EXPECT_EQ(published, 1);

    store.storedEvents[0].title = QStringLiteral("Sync (moved)");
    store.emitChanged();
    runtime.runUntilIdle();
    EXPECT_EQ(published, 2);
    EXPECT_EQ(nextTitle(), QStringLiteral("Sync (moved)"));

    // Fourteen days without meetings: next goes, animated, and so do the meeting alerts.
    store.storedEvents.clear();
    store.emitChanged();
    runtime.runUntilIdle();
    EXPECT_EQ(published, 3);
    EXPECT_EQ(watcher->next(), std::nullopt);
    EXPECT_TRUE(watcher->nextChangeAnimated());
    EXPECT_TRUE(centre.pending().isEmpty());
}

TEST_F(MeetingWatcherTest, AlertsCoverTheNextThirtySixHoursStrictly) {
    store.storedEvents = {
        event("Edge", 129600),
        event("Inside", 129599),
        allDay(event("Offsite", 3600, 86400)),
        todoLike(event("Dentist", 7200)),
        event("Soon", 1200),
    };
    start();
    EXPECT_EQ(centre.pendingIdentifiers(), (QStringList{QStringLiteral("meeting-SOON@1748931600.0"),
                                                        QStringLiteral("meeting-INSIDE@1749059999.0")}));
}

TEST_F(MeetingWatcherTest, OccurrencesOfARecurringMeetingKeepTheirOwnAlerts) {
    CalendarEvent today = event("Standup", 3600);
    CalendarEvent tomorrow = event("Standup", 86400 + 3600);
    // Guards the premise: with different identifiers the test would pass without proving that the
    // start time keeps the alerts apart.
    ASSERT_EQ(today.eventIdentifier, tomorrow.eventIdentifier);
    store.storedEvents = {today, tomorrow};
    start();
    EXPECT_EQ(centre.pendingIdentifiers(), (QStringList{QStringLiteral("meeting-STANDUP@1748934000.0"),
                                                        QStringLiteral("meeting-STANDUP@1749020400.0")}));
}

// With an identifier the form is identifier@start; without one it is title-start, and "?" stands
// in for a missing title. A title that is present but empty is kept, which leaves a leading "-".
// Whole seconds end in ".0", while 0.25 keeps its fraction.
TEST(MeetingWatcherAlertID, IdentifierAndFallbacks) {
    struct Case {
        std::optional<QString> identifier;
        std::optional<QString> title;
        double unixStart;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("EV-1"), QStringLiteral("Sync"), 1748937600, "EV-1@1748937600.0"},
        {std::nullopt, QStringLiteral("Sync"), 1748937600, "Sync-1748937600.0"},
        {std::nullopt, std::nullopt, 1748937600, "?-1748937600.0"},
        {std::nullopt, QStringLiteral("Sync"), 1748937600.25, "Sync-1748937600.25"},
        {std::nullopt, QString(), 1748937600, "-1748937600.0"},
    };
    for (const Case& c : cases) {
        CalendarEvent e;
        e.eventIdentifier = c.identifier;
        e.title = c.title;
        e.startDate = instantFromUnix(c.unixStart);
        EXPECT_EQ(MeetingWatcher::alertID(e).toStdString(), c.expected);
    }
}

}  // namespace
