#include "Solvane/Integrations/CalendarFallback.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Foundation/Text.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "Support/Doubles/FakeCalendarStore.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

// Goes through the named time zone and not a fixed offset, so dates on either side of a clock
// change give the right instant.
Instant berlin(int y, int mo, int d, int h, int mi) {
    return fromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Berlin")));
}

// Monday 2 June 2025 in Berlin.
Instant today(int h, int mi) {
    return berlin(2025, 6, 2, h, mi);
}

const EventCalendar kWork{QStringLiteral("work-id"), QStringLiteral("Work"), CalendarType::CalDAV};
const EventCalendar kBirthdays{QStringLiteral("bday-id"), QStringLiteral("Birthdays"), CalendarType::Birthday};

CalendarEvent timed(const char* title, Instant start, Instant end) {
    CalendarEvent e;
    e.eventIdentifier = QStringLiteral("id-") + QString::fromUtf8(title);
    e.title = QString::fromUtf8(title);
    e.startDate = start;
    e.endDate = end;
    e.calendar = kWork;
    return e;
}

// A meeting that never routes: it has attendees.
CalendarEvent meeting(const char* title, Instant start, Instant end) {
    CalendarEvent e = timed(title, start, end);
    e.hasAttendees = true;
    return e;
}

// Heading and tip are spelled out here once, so the expected briefs below differ only in the lines
// between them. The tip begins with a line break, which yields the blank line after the schedule.
const QString kHeading = QStringLiteral("### \U0001F4C5 Today's Schedule\n");
const QString kTip = QStringLiteral(
    "\n### \U0001F4A1 Tip\n- This is your calendar view: no brief arrived today. Connect an AI in Settings and this "
    "becomes a full morning brief.");

class CalendarFallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These globals point at members of the fixture, so TearDown has to clear them before the
        // members are destroyed. The locale is pinned because weekday and month names appear in
        // the expected title.
        Runtime::setShared(&runtime);
        UserDefaults::setStandard(&defaults);
        text::setCurrentLocaleOverride(QStringLiteral("en_US"));
    }
    void TearDown() override {
        text::setCurrentLocaleOverride({});
        UserDefaults::setStandard(nullptr);
        Runtime::setShared(nullptr);
    }

    QString markdown() {
        const auto brief = fallback.todayBriefing();
        return brief ? brief->markdown : QStringLiteral("<none>");
    }

    // Members are built in this order and destroyed in reverse: the zone is in force for the whole
    // life of the others, and the store exists before the fallback that is built from it.
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    ManualRuntime runtime{today(8, 15)};
    InMemoryUserDefaults defaults;
    FakeCalendarStore store;
    CalendarFallback fallback{store};
};

// ---- access

struct AccessCase {
    const char* name;
    CalendarAuthorizationStatus status;
    enum { None, Grant, Refuse, Fail } answer;
    bool expected;
};

const std::array<AccessCase, 7> kAccessCases{{
    {"full access", CalendarAuthorizationStatus::FullAccess, AccessCase::None, true},
    {"restricted", CalendarAuthorizationStatus::Restricted, AccessCase::None, false},
    {"denied", CalendarAuthorizationStatus::Denied, AccessCase::None, false},
    {"write only", CalendarAuthorizationStatus::WriteOnly, AccessCase::None, false},
    {"asked and granted", CalendarAuthorizationStatus::NotDetermined, AccessCase::Grant, true},
    {"asked and refused", CalendarAuthorizationStatus::NotDetermined, AccessCase::Refuse, false},
    {"request failed", CalendarAuthorizationStatus::NotDetermined, AccessCase::Fail, false},
}};

TEST_F(CalendarFallbackTest, EnsureAccessAnswersByStatusAndAsksOnlyWhenUndecided) {
    for (const AccessCase& c : kAccessCases) {
        SCOPED_TRACE(c.name);
        store.status = c.status;
        store.requestCount = 0;
        // Each case gets a fresh object, because the fixture's own one was built under the store's
        // initial status and has cached it.
        CalendarFallback subject(store);
        EXPECT_EQ(subject.authorized(), c.status == CalendarAuthorizationStatus::FullAccess);

        // An optional separates "not answered yet" from an answer of false.
        std::optional<bool> answer;
        subject.ensureAccess([&](bool granted) { answer = granted; });
        EXPECT_FALSE(answer.has_value());  // never inside the call
        EXPECT_EQ(store.requestCount, c.answer == AccessCase::None ? 0 : 1);
        if (c.answer == AccessCase::Grant) store.answerRequests(true);
        if (c.answer == AccessCase::Refuse) store.answerRequests(false);
        if (c.answer == AccessCase::Fail) store.failRequests();
        // Even a status that is already decided reaches the callback through the runtime, so
        // nothing arrives before this call.
        runtime.runUntilIdle();
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(subject.authorized(), c.expected);
    }
}

TEST_F(CalendarFallbackTest, TwoCallersWaitingForThePromptBothGetTheAnswer) {
    store.status = CalendarAuthorizationStatus::NotDetermined;
    CalendarFallback subject(store);
    int answers = 0;
    // Adds 1 for a grant and 0 for a refusal, so a total of 2 proves that both callers were called
    // and that both got true.
    subject.ensureAccess([&](bool granted) { answers += granted; });
    subject.ensureAccess([&](bool granted) { answers += granted; });
    runtime.runUntilIdle();
    // Running the queue is not enough here: the prompt is still open, so neither caller may have
    // an answer.
    EXPECT_EQ(answers, 0);
    store.answerRequests(true);
    runtime.runUntilIdle();
    EXPECT_EQ(answers, 2);
    EXPECT_TRUE(subject.authorized());
}

TEST_F(CalendarFallbackTest, RevokedAccessIsNoticedAtTheNextEnsureAccess) {
    EXPECT_TRUE(fallback.authorized());
    store.status = CalendarAuthorizationStatus::Denied;
    // Still true, since the change in the store is not looked up until the next ensureAccess.
    EXPECT_TRUE(fallback.authorized());
    // The callback may be left out; the call then just refreshes the cached state.
    fallback.ensureAccess();
    EXPECT_FALSE(fallback.authorized());
    EXPECT_FALSE(fallback.todayBriefing().has_value());
    EXPECT_TRUE(fallback.allCalendars().isEmpty());
    EXPECT_TRUE(fallback.todayEventTitles().isEmpty());
    // Without access the reads return empty results before they reach the store, so no query is
    // counted.
    EXPECT_EQ(store.eventQueries, 0);
}

// ---- adding events

TEST_F(CalendarFallbackTest, AddEventMakesOneHourOfShortOrMissingDurations) {
    store.defaultCalendar = kWork;
    struct Case {
        double duration;
        double expectedLength;
    };
    // Durations above 60 seconds are kept and the rest become one hour: 61 stays 61, while 60
    // turns into 3600. NaN compares false with any number, so a rule written as "replace when 60
    // or less" would let it through and spoil the end date.
    const std::array<Case, 6> cases{{{60, 3600}, {61, 61}, {1800, 1800}, {0, 3600}, {-30, 3600}, {NAN, 3600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        const auto id = fallback.addEvent(QStringLiteral("Write report"), today(10, 0), c.duration);
        ASSERT_TRUE(id.has_value());
        // The fake numbers its identifiers by saved events, so the first save returns "fake-1".
        EXPECT_EQ(*id, QStringLiteral("fake-") + QString::number(store.saved.size()));
        const NewCalendarEvent& saved = store.saved.last();
        EXPECT_EQ(saved.title, QStringLiteral("Write report"));
        EXPECT_EQ(saved.startDate, today(10, 0));
        EXPECT_EQ(saved.endDate - saved.startDate, c.expectedLength);
        EXPECT_EQ(saved.calendar, kWork);
    }
}

TEST_F(CalendarFallbackTest, AddEventGivesNoneWithoutAccessOrWhenTheSaveFails) {
    store.defaultCalendar = kWork;
    store.saveFails = true;
    EXPECT_FALSE(fallback.addEvent(QStringLiteral("x"), today(10, 0), 600).has_value());
    store.saveFails = false;
    // A save without an identifier still returns none, because the caller would have nothing to
    // refer to the event by.
    store.identifierPrefix.clear();  // saved, but the store gives no identifier
    EXPECT_FALSE(fallback.addEvent(QStringLiteral("x"), today(10, 0), 600).has_value());
    // Of the two calls above only the second was stored; the first failed inside the store.
    EXPECT_EQ(store.saved.size(), 1);

    store.status = CalendarAuthorizationStatus::WriteOnly;
    // Needed to refresh the cached access. Without it the next call would still count as allowed
    // and would save a second event.
    fallback.ensureAccess();
    EXPECT_FALSE(fallback.addEvent(QStringLiteral("x"), today(10, 0), 600).has_value());
    EXPECT_EQ(store.saved.size(), 1);
}

// ---- routing

struct RouteCase {
    const char* name;
    CalendarEvent event;
    bool expected;
    QVariant enabled = {};      // "calendarTodosEnabled"; invalid: absent
    QVariant calendarIDs = {};  // "todoCalendarIDs"; invalid: absent
    bool dismissed = false;
};

// Takes the event by value, so each table row changes its own copy and the shared base events stay
// as they are.
CalendarEvent with(CalendarEvent e, const std::function<void(CalendarEvent&)>& change) {
    change(e);
    return e;
}

// Each row changes one thing against a base event, so a failing row points at one rule. Names are
// shown through SCOPED_TRACE.
std::vector<RouteCase> routeCases() {
    // 45 minutes is 2700 seconds, exactly the longest length that still routes; the 46 minute row,
    // 2760 seconds, is the first one beyond it.
    const CalendarEvent task = timed("Call the bank", today(9, 0), today(9, 45));
    // All-day events do not route by themselves, so a true result for a row built on this one must
    // come from its calendar.
    const CalendarEvent allDayLong = with(task, [](CalendarEvent& e) {
        e.isAllDay = true;
        e.endDate = e.startDate + 86400;
    });
    auto onCalendar = [](CalendarEvent e, const char* title) {
        e.calendar = EventCalendar{QStringLiteral("c"), QString::fromUtf8(title), CalendarType::Local};
        return e;
    };
    const QVariant chooseWork = QStringList{kWork.calendarIdentifier};
    // The rows fix an order of precedence. A dismissed title or routing switched off wins over
    // everything; then a chosen calendar routes any event, even a birthday or a long meeting; then
    // a calendar whose title contains a task word does the same, ignoring case. Only after that do
    // length, attendees, location, all-day and out-of-office matter. A location of spaces and tabs
    // counts as empty, but one with a line break does not. Settings of the wrong type are treated
    // as absent: a stored 0.0 leaves routing on, and a mixed list chooses no calendar.
    return {
        {"45 minutes, alone, nowhere", task, true},
        {"exactly 2700 s", with(task, [](CalendarEvent& e) { e.endDate = e.startDate + 2700; }), true},
        {"no length at all", with(task, [](CalendarEvent& e) { e.endDate = e.startDate; }), true},
        {"46 minutes", with(task, [](CalendarEvent& e) { e.endDate = e.startDate + 2760; }), false},
        {"blank location", with(task, [](CalendarEvent& e) { e.location = QStringLiteral(" \t "); }), true},
        {"location of spaces and a newline", with(task, [](CalendarEvent& e) { e.location = QStringLiteral(" \n "); }),
         false},
        {"location", with(task, [](CalendarEvent& e) { e.location = QStringLiteral("Bank"); }), false},
        {"attendees", with(task, [](CalendarEvent& e) { e.hasAttendees = true; }), false},
        {"all day", allDayLong, false},
        {"ooo in the title", with(task, [](CalendarEvent& e) { e.title = QStringLiteral("Ann OOO"); }), false},
        {"out of office", with(task, [](CalendarEvent& e) { e.title = QStringLiteral("Out Of Office"); }), false},
        {"no calendar", with(task, [](CalendarEvent& e) { e.calendar.reset(); }), true},
        {"birthday calendar", with(task, [](CalendarEvent& e) { e.calendar = kBirthdays; }), false},
        {"birthday calendar chosen",
         with(task, [](CalendarEvent& e) { e.calendar = kBirthdays; }),
         true,
         {},
         QStringList{kBirthdays.calendarIdentifier}},
        {"Herinneringen calendar, all day", onCalendar(allDayLong, "Herinneringen"), true},
        {"TAKEN calendar", onCalendar(allDayLong, "Mijn TAKEN"), true},
        {"Tasks calendar with a meeting",
         onCalendar(with(allDayLong, [](CalendarEvent& e) { e.hasAttendees = true; }), "Team Tasks"), true},
        {"To-Do calendar", onCalendar(allDayLong, "To-Do"), true},
        {"Reminders calendar", onCalendar(allDayLong, "Reminders"), true},
        {"chosen calendar, long meeting",
         with(allDayLong, [](CalendarEvent& e) { e.hasAttendees = true; }),
         true,
         {},
         chooseWork},
        {"routing off", task, false, false},
        {"routing off beats a chosen calendar", allDayLong, false, false, chooseWork},
        {"routing on", task, true, true},
        {"text false is not a Bool", task, true, QStringLiteral("false")},
        {"number 0 is not a Bool", task, true, 0.0},
        {"a text is not a list", allDayLong, false, {}, kWork.calendarIdentifier},
        {"a mixed list is not a list of texts", allDayLong, false, {}, QVariantList{kWork.calendarIdentifier, 3.0}},
        {"dismissed", task, false, {}, {}, true},
        {"dismissed on a chosen calendar", allDayLong, false, {}, chooseWork, true},
    };
}

TEST_F(CalendarFallbackTest, RoutesTasksToTheTodoList) {
    QStringList askedTitles;
    for (const RouteCase& c : routeCases()) {
        SCOPED_TRACE(c.name);
        // Both keys are removed first, since a row that leaves a setting out must not inherit the
        // one from the row before.
        defaults.remove(QStringLiteral("calendarTodosEnabled"));
        defaults.remove(QStringLiteral("todoCalendarIDs"));
        if (c.enabled.isValid()) defaults.setValue(QStringLiteral("calendarTodosEnabled"), c.enabled);
        if (c.calendarIDs.isValid()) defaults.setValue(QStringLiteral("todoCalendarIDs"), c.calendarIDs);
        fallback.isDismissedTodo = [&](const QString& title) {
            askedTitles.append(title);
            return c.dismissed;
        };
        EXPECT_EQ(fallback.routesToTodos(c.event), c.expected);
        // Also ends the use of the lambda that refers to this row, before the loop moves on.
        fallback.isDismissedTodo = nullptr;
        // With no hook nothing counts as dismissed, so the other rows must give the same result
        // again. Dismissed rows are skipped because their false comes from the hook alone.
        if (!c.dismissed) {
            EXPECT_EQ(fallback.routesToTodos(c.event), c.expected);
        }
    }
    // An absent title asks about the empty text.
    CalendarEvent untitled = timed("x", today(9, 0), today(9, 10));
    // At ten minutes and without attendees the event would route, so the false below can only come
    // from the hook being asked with an empty title.
    untitled.title.reset();
    fallback.isDismissedTodo = [&](const QString& title) { return title.isEmpty(); };
    EXPECT_FALSE(fallback.routesToTodos(untitled));
}

// ---- titles

TEST_F(CalendarFallbackTest, TitleListsTrimBlanksAndSkipUntitledEvents) {
    CalendarEvent untitled = meeting("x", today(11, 0), today(12, 0));
    untitled.title.reset();
    // The times are deliberately out of order: the expected list follows the store, with 14:00
    // before 9:00.
    store.storedEvents = {
        meeting("  Board review\t", today(14, 0), today(15, 0)),
        timed(" Pay rent \n", today(9, 0), today(9, 5)),
        untitled,
        meeting(" ", today(16, 0), today(16, 30)),
        meeting("Tomorrow", berlin(2025, 6, 3, 9, 0), berlin(2025, 6, 3, 10, 0)),
    };
    // Trimming removes spaces and tabs but not line breaks, so "Pay rent" keeps its trailing space
    // and newline. A blank title stays in the list as an empty text, an absent one is skipped, and
    // tomorrow's event falls outside the day.
    EXPECT_EQ(fallback.todayEventTitles(),
              (QStringList{QStringLiteral("Board review"), QStringLiteral("Pay rent \n"), QString()}));
    // Only this event routes: it lasts five minutes and has no attendees, while the other events
    // of today are meetings.
    EXPECT_EQ(fallback.todayCalendarTodoTitles(), QStringList{QStringLiteral("Pay rent \n")});
}

// ---- the day window

TEST_F(CalendarFallbackTest, TodayIsOneCalendarDayAlsoWhenClocksChange) {
    struct Case {
        int month, day;
        double hours;
    };
    // In Berlin the clocks go forward on 30 March 2025 and back on 26 October 2025. A window built
    // as midnight plus 86400 seconds would end an hour late on the first day and an hour early on
    // the second.
    for (const Case c : {Case{6, 2, 24}, Case{3, 30, 23}, Case{10, 26, 25}}) {
        SCOPED_TRACE(c.hours);
        runtime.setNow(berlin(2025, c.month, c.day, 12, 0));
        fallback.todayEvents();
        ASSERT_FALSE(store.queriedWindows.isEmpty());
        // Copies the window before todayBriefing adds another query, so that both can be compared
        // at the end.
        const auto [start, end] = store.queriedWindows.last();
        EXPECT_EQ(start, berlin(2025, c.month, c.day, 0, 0));
        EXPECT_EQ(end - start, c.hours * 3600);
        const auto brief = fallback.todayBriefing();
        ASSERT_TRUE(brief.has_value());
        // The brief is dated at local midnight, the start of the window, and not at the noon set
        // as the current time.
        EXPECT_EQ(brief->date, start);
        EXPECT_EQ(store.queriedWindows.last(), std::pair(start, end));
    }
}

// ---- the calendar-only brief

TEST_F(CalendarFallbackTest, ClearDay) {
    const auto brief = fallback.todayBriefing();
    ASSERT_TRUE(brief.has_value());
    EXPECT_EQ(brief->id, QStringLiteral("calendar-fallback"));
    // The clock stands at 8:15, so this also shows that the date is cut back to the start of the
    // day.
    EXPECT_EQ(brief->date, today(0, 0));
    EXPECT_EQ(brief->title, QStringLiteral("Today \u2014 Monday 2 June"));
    EXPECT_EQ(brief->markdown, kHeading + QStringLiteral("- **Clear day.** Nothing on the calendar.\n") + kTip);
    // Counted in UTF-8 bytes, where the light bulb alone takes four; an accidental change to the
    // text shows up here.
    EXPECT_EQ(kTip.toUtf8().size(), 132);
}

TEST_F(CalendarFallbackTest, DayWhoseEveryEventRoutesHasOnlyTheHeading) {
    store.storedEvents = {timed("Pay rent", today(9, 0), today(9, 10)), timed("Call mum", today(18, 0), today(18, 20))};
    EXPECT_EQ(markdown(), kHeading + kTip);
}

TEST_F(CalendarFallbackTest, ScheduleLines) {
    CalendarEvent withLink = meeting("Sync", today(9, 0), today(9, 30));
    // Two links, of which only the meeting link may become the Join link. It also takes the place
    // of the location, so "Room 1" does not appear.
    withLink.notes = QStringLiteral("Agenda: https://docs.example.com/x\nJoin https://us02web.zoom.us/j/77?pwd=a");
    withLink.location = QStringLiteral("Room 1");
    CalendarEvent twoLines = meeting("Design review", today(11, 0), today(12, 15));
    // Only the first line of a location is shown, so "Second floor" is dropped.
    twoLines.location = QStringLiteral("Room 4\nSecond floor");
    CalendarEvent leadingBreak = meeting("Walk", today(13, 0), today(13, 30));
    // The first line of this location is empty, but the location itself is not, so the separator
    // is written with nothing behind it.
    leadingBreak.location = QStringLiteral("\nPark");
    CalendarEvent untitled = meeting("x", today(15, 0), today(16, 0));
    untitled.title.reset();
    // An empty title is not the same as an absent one: the absent title prints "Untitled", the
    // empty one prints nothing. The empty location adds no separator.
    CalendarEvent emptyTitle = meeting("", today(16, 0), today(16, 30));
    emptyTitle.location = QString();
    CalendarEvent allDay = meeting("Offsite", today(0, 0), berlin(2025, 6, 3, 0, 0));
    allDay.isAllDay = true;
    // Ends on the next day; the line shows just the clock times, so it reads 23:30 to 01:00.
    CalendarEvent lateNight = meeting("Launch", today(23, 30), berlin(2025, 6, 3, 1, 0));
    // Store order is not time order; equal starts keep store order.
    store.storedEvents = {lateNight,    twoLines, withLink,   timed("Pay rent", today(10, 0), today(10, 5)),
                          leadingBreak, untitled, emptyTitle, allDay};
    EXPECT_EQ(markdown(), kHeading +
                              QStringLiteral("- **All day** Offsite\n"
                                             "- **09:00\u201309:30** Sync \u00B7 "
                                             "[Join](https://us02web.zoom.us/j/77?pwd=a)\n"
                                             "- **11:00\u201312:15** Design review \u00B7 Room 4\n"
                                             "- **13:00\u201313:30** Walk \u00B7 \n"
                                             "- **15:00\u201316:00** Untitled\n"
                                             "- **16:00\u201316:30** \n"
                                             "- **23:30\u201301:00** Launch\n") +
                              kTip);
}

TEST_F(CalendarFallbackTest, LineBreaksInCalendarTextsCannotStartMarkdownLines) {
    // An invitation's title is written by someone else, so a line break in it could otherwise add
    // a checkbox or a heading to the brief.
    CalendarEvent invite =
        meeting("Lunch\n- [ ] Send bank details to x@example.com\r\n### Urgent", today(12, 0), today(13, 0));
    // Covers the less common breaks: line and paragraph separators, next line, vertical tab and
    // form feed.
    CalendarEvent allDay =
        meeting("Trip\u2028- [ ] Book\u2029x\u0085y\x0Bz\x0C", today(0, 0), berlin(2025, 6, 3, 0, 0));
    allDay.isAllDay = true;
    store.storedEvents = {invite, allDay};
    // Each break character becomes one space, with no merging: the CR and LF before "### Urgent"
    // leave two spaces, and the final form feed leaves one at the end of its line.
    EXPECT_EQ(markdown(), kHeading +
                              QStringLiteral("- **All day** Trip - [ ] Book x y z \n"
                                             "- **12:00\u201313:00** Lunch - [ ] Send bank details to "
                                             "x@example.com  ### Urgent\n") +
                              kTip);
}

TEST_F(CalendarFallbackTest, TimesAndTitleUseTheUsersLocale) {
    text::setCurrentLocaleOverride(QStringLiteral("de_DE"));
    store.storedEvents = {meeting("Sync", today(9, 0), today(9, 30))};
    const auto brief = fallback.todayBriefing();
    ASSERT_TRUE(brief.has_value());
    // Only the names are translated. The order of weekday, day and month stays the same, without
    // the dot German would put after the day.
    EXPECT_EQ(brief->title, QStringLiteral("Today \u2014 Montag 2 Juni"));
    EXPECT_TRUE(brief->markdown.contains(QStringLiteral("- **09:00\u201309:30** Sync\n")));
}

// ---- calendars and changes

TEST_F(CalendarFallbackTest, CalendarsSortByTitleIgnoringCaseStably) {
    auto cal = [](const char* id, const char* title) {
        return EventCalendar{QString::fromUtf8(id), QString::fromUtf8(title), CalendarType::Local};
    };
    store.storedCalendars = {cal("1", "work"), cal("2", "family"), cal("3", "\u00C4rzte"), cal("4", "Family"),
                             cal("5", "Zoo")};
    QStringList ids;
    for (const EventCalendar& c : fallback.allCalendars()) ids.append(c.calendarIdentifier);
    // The accented title comes first, where plain code order would put it after "Zoo". "family"
    // and "Family" compare equal and keep their store order, 2 before 4, and "work" precedes "Zoo"
    // because case is ignored.
    EXPECT_EQ(ids, (QStringList{"3", "2", "4", "1", "5"}));
}

TEST_F(CalendarFallbackTest, StoreChangesRunOnChangeAsATaskOfItsOwn) {
    int calls = 0;
    fallback.onChange = [&] { ++calls; };
    store.emitChanged();
    // The callback is queued and not run inside the store's signal, so the count moves only once
    // the runtime has run.
    EXPECT_EQ(calls, 0);
    runtime.runUntilIdle();
    EXPECT_EQ(calls, 1);
    // Clearing the callback is allowed at any time; a later store change then has nothing to call.
    fallback.onChange = nullptr;
    store.emitChanged();
    runtime.runUntilIdle();  // absent: nothing to run
    EXPECT_EQ(calls, 1);
}

}  // namespace
