#include "Solvane/ViewModel/NotchViewModel.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

// The text must be a valid day; the parsed result is dereferenced without a check.
Instant day(const char* yyyyMMdd) {
    return *dates::parseDay(QString::fromLatin1(yyyyMMdd));
}

// The suffix goes into the file name and so into the id, which lets two briefs share one day and
// still be told apart.
Briefing brief(const char* yyyyMMdd, const QString& markdown, const QString& suffix = {}) {
    const QString name = QString::fromLatin1(yyyyMMdd) + suffix + QStringLiteral(".md");
    return Briefing{name, day(yyyyMMdd), QStringLiteral("Brief ") + name, markdown};
}

NotchTodo makeTodo(const QString& text, bool done = false) {
    NotchTodo t;
    t.text = text;
    t.done = done;
    return t;
}

QStringList ids(const QList<Briefing>& list) {
    QStringList out;
    for (const Briefing& b : list) out.append(b.id);
    return out;
}

// Sets the time to 10:00 on 2026-12-18, so a brief of that day counts as today's. Time zone and
// locale are fixed because days, reminder times and their texts depend on them. The zone is
// declared first so that it applies before the constructor parses the day, and the model last
// because it uses the members above it.
class NotchViewModelTest : public ::testing::Test {
protected:
    NotchViewModelTest() : zone(QStringLiteral("Europe/Berlin")) {
        text::setCurrentLocaleOverride(QStringLiteral("en_US"));
        runtime.setNow(day("2026-12-18") + 10 * 3600);
        Runtime::setShared(&runtime);
    }
    ~NotchViewModelTest() override {
        // The model goes first, while the locale it ran with still applies.
        vm.reset();
        text::setCurrentLocaleOverride({});
    }

    // Builds the model without starting it, so a test can fill the fake stores before the first
    // list is applied.
    void make() { vm = std::make_unique<NotchViewModel>(world.services(&calendar), runtime, center); }
    void startModel() {
        make();
        vm->start();
        runtime.runUntilIdle();
    }
    void deliver(const QList<Briefing>& list) {
        // The last provider is the current one; a folder change makes a new one and leaves the old
        // one in the list.
        world.providers.last()->deliver(list);
        runtime.runUntilIdle();
    }
    void post(const QString& name, const QVariant& object = {}) {
        center.post(name, object);
        runtime.runUntilIdle();
    }

    dates::ScopedTimeZone zone;
    ManualRuntime runtime;
    LocalNotificationCenter center{&runtime};
    FakeNotchCalendar calendar{runtime.main()};
    FakeNotchWorld world;
    std::unique_ptr<NotchViewModel> vm;
};

TEST_F(NotchViewModelTest, OpensBothStoresOnTheLaunchFolderAndStartsNothing) {
    make();
    EXPECT_EQ(world.todos->folder, world.folder);
    EXPECT_EQ(world.flags->folder, world.folder);
    // Construction alone cleans up, watches and schedules nothing; that is left to start(). Both
    // time limits lie in the distant past, so neither holds the notch open nor blocks hovering.
    EXPECT_TRUE(world.log.isEmpty());
    EXPECT_EQ(runtime.pendingCount(), 0u);
    EXPECT_EQ(vm->keepOpenUntil(), kDistantPast);
    EXPECT_EQ(vm->suppressExpandUntil(), kDistantPast);
    EXPECT_FALSE(vm->current().has_value());
    EXPECT_FALSE(vm->canGoOlder());
}

TEST_F(NotchViewModelTest, TheFirstListIsAppliedAfterStartReturnsAndNeverRaisesTheMark) {
    world.contents[world.folder] = {brief("2026-12-18", QStringLiteral("unseen"))};
    make();
    vm->start();
    // The clean-up comes before the provider is made and started, so the first list is read from a
    // folder already cleaned.
    EXPECT_EQ(world.log, (QStringList{"cleanup /briefs/launch 30", "make /briefs/launch", "start /briefs/launch"}));
    EXPECT_EQ(vm->briefingCount(), 0);  // delivered inside start, applied in a later task
    runtime.runUntilIdle();
    EXPECT_EQ(vm->briefingCount(), 1);
    EXPECT_FALSE(vm->hasUnread());
}

// Each delivery is compared with the newest brief of the one before. A changed text raises the
// mark, while an equal one neither raises nor clears it. Opening clears it, and so does an empty
// list, which also forgets the baseline: v4 then counts as a first list and stays unmarked
// although its text is new.
TEST_F(NotchViewModelTest, UnreadMarkFollowsTheNewestBrief) {
    world.contents[world.folder] = {brief("2026-12-18", QStringLiteral("v1"))};
    startModel();

    deliver({brief("2026-12-18", QStringLiteral("v1"))});
    EXPECT_FALSE(vm->hasUnread()) << "a re-delivered unchanged list";
    deliver({brief("2026-12-18", QStringLiteral("v2"))});
    EXPECT_TRUE(vm->hasUnread()) << "the newest brief was rewritten";
    deliver({brief("2026-12-18", QStringLiteral("v2"))});
    EXPECT_TRUE(vm->hasUnread()) << "the poll does not clear it";

    vm->setExpanded(true);
    EXPECT_FALSE(vm->hasUnread()) << "opening clears it";
    vm->setExpanded(false);

    deliver({brief("2026-12-18", QStringLiteral("v3"))});
    EXPECT_TRUE(vm->hasUnread());
    deliver({});
    EXPECT_FALSE(vm->hasUnread()) << "a folder emptied of briefs clears it";
    deliver({brief("2026-12-18", QStringLiteral("v4"))});
    EXPECT_FALSE(vm->hasUnread()) << "after an empty list the next brief is the first again";
}

TEST_F(NotchViewModelTest, PublishesTheStableSortedListAndFeedsTheStores) {
    // Delivered out of order on purpose. Sorting is by day, newest first, and the two briefs of
    // the 16th keep the order in which they came.
    world.contents[world.folder] = {brief("2026-12-16", "a", "a"), brief("2026-12-18", "today"),
                                    brief("2026-12-16", "b", "b")};
    make();
    world.todos->list = {makeTodo(QStringLiteral("open one")), makeTodo(QStringLiteral("done one"), true),
                         makeTodo(QStringLiteral("open two"))};
    calendar.todoTitles = {QStringLiteral("Pay rent")};
    calendar.eventTitles = {QStringLiteral("Standup"), QStringLiteral("1:1")};
    vm->start();
    runtime.runUntilIdle();

    EXPECT_EQ(ids(vm->briefings()), (QStringList{"2026-12-18.md", "2026-12-16a.md", "2026-12-16b.md"}));
    EXPECT_EQ(calendar.accessRequests, 0) << "a brief of today: the calendar is not asked";
    // Only the newest brief is ingested, not the two older ones.
    EXPECT_EQ(world.todos->ingested, QStringList{"2026-12-18.md"});
    EXPECT_EQ(world.todos->calendarImports, (QList<QStringList>{{"Pay rent"}}));
    EXPECT_EQ(world.flags->references.last(), (QStringList{"open one", "open two", "Standup", "1:1"}));
}

TEST_F(NotchViewModelTest, EveryDeliveryReturnsToTheNewestBrief) {
    const QList<Briefing> three = {brief("2026-12-18", "c"), brief("2026-12-17", "b"), brief("2026-12-16", "a")};
    world.contents[world.folder] = three;
    startModel();
    // At either end a step leaves the index where it is instead of wrapping or running out of the
    // list.
    vm->newer();
    EXPECT_EQ(vm->currentIndex(), 0);
    vm->older();
    vm->older();
    EXPECT_EQ(vm->currentIndex(), 2);
    EXPECT_FALSE(vm->canGoOlder());
    vm->older();
    EXPECT_EQ(vm->currentIndex(), 2);
    EXPECT_EQ(vm->current()->id, QStringLiteral("2026-12-16.md"));
    vm->newer();
    EXPECT_EQ(vm->currentIndex(), 1);

    // Even an unchanged list moves the card back from index 1 to the newest brief.
    deliver(three);
    EXPECT_EQ(vm->currentIndex(), 0);
    EXPECT_EQ(vm->current()->id, QStringLiteral("2026-12-18.md"));
}

TEST_F(NotchViewModelTest, CalendarOnlyBriefLeadsOnADayWithoutABrief) {
    // The newest file is from the 17th, so today has no brief. The model then asks for calendar
    // access and puts the calendar's own brief first.
    world.contents[world.folder] = {brief("2026-12-17", QStringLiteral("- yesterday"))};
    calendar.brief = Briefing{NotchViewModel::calendarBriefingID, day("2026-12-18"), QStringLiteral("Today"),
                              QStringLiteral("### Schedule\n- 09:00 Standup\n")};
    startModel();

    EXPECT_EQ(ids(vm->briefings()), (QStringList{"calendar-fallback", "2026-12-17.md"}));
    // Neither the calendar's bullets nor yesterday's are listed as untouched.
    EXPECT_EQ(world.flags->untouched.last(), QStringList{});
    EXPECT_EQ(world.todos->ingested, QStringList{"calendar-fallback"});
    EXPECT_FALSE(vm->hasUnread());

    // A calendar change that alters the calendar-only brief raises the mark.
    calendar.brief->markdown = QStringLiteral("### Schedule\n- 10:00 Review\n");
    calendar.onChange();
    runtime.runUntilIdle();
    EXPECT_TRUE(vm->hasUnread());
}

TEST_F(NotchViewModelTest, RefusedCalendarAccessAddsNoCalendarBrief) {
    world.contents[world.folder] = {brief("2026-12-17", "y")};
    calendar.access = false;
    calendar.brief = Briefing{NotchViewModel::calendarBriefingID, day("2026-12-18"), "Today", "x"};
    startModel();
    // Access is asked for once and refused, so the brief the fake has ready is not used and
    // yesterday's is ingested instead.
    EXPECT_EQ(calendar.accessRequests, 1);
    EXPECT_EQ(ids(vm->briefings()), QStringList{"2026-12-17.md"});
    EXPECT_EQ(world.todos->ingested, QStringList{"2026-12-17.md"});
}

// Neither list has a brief of today, so both applies stop to wait for the calendar's answer. The
// later one is answered first and published; when the earlier one gets its answer it finds itself
// overtaken and must change nothing. The single ingest shows that it doesn't reach the stores
// either.
TEST_F(NotchViewModelTest, AnOlderApplyFinishingLastDoesNotWin) {
    calendar.holdAnswers = true;
    world.contents[world.folder] = {brief("2026-12-17", "old")};
    startModel();
    deliver({brief("2026-12-17", "new"), brief("2026-12-16", "older")});
    ASSERT_EQ(calendar.held.size(), 2);

    calendar.answerNewest(true);
    EXPECT_EQ(ids(vm->briefings()), (QStringList{"2026-12-17.md", "2026-12-16.md"}));
    calendar.answerOldest(true);
    EXPECT_EQ(ids(vm->briefings()), (QStringList{"2026-12-17.md", "2026-12-16.md"}));
    EXPECT_EQ(vm->briefings().first().markdown, QStringLiteral("new"));
    EXPECT_EQ(world.todos->ingested.size(), 1);
}

TEST_F(NotchViewModelTest, FolderChangeRestartsTheProviderOnTheNewFolder) {
    world.contents[world.folder] = {brief("2026-12-18", "launch")};
    startModel();
    world.log.clear();
    world.todos->ingested.clear();

    world.folder = QStringLiteral("/briefs/other");
    world.contents[world.folder] = {brief("2026-12-18", "other"), brief("2026-12-17", "other")};
    center.post(notifications::briefingsFolderChanged);
    // The old provider's list that reaches the main queue behind the change is dropped.
    world.providers.first()->deliver({brief("2026-12-18", "stale", "-stale")});
    EXPECT_TRUE(world.log.isEmpty()) << "the handler runs after the posting code returned";
    runtime.runUntilIdle();

    // The old provider is stopped before the new one is made, so the two never watch at the same
    // time.
    EXPECT_EQ(world.log, (QStringList{"cleanup /briefs/other 30", "stop /briefs/launch", "make /briefs/other",
                                      "start /briefs/other"}));
    EXPECT_EQ(vm->briefingCount(), 2);
    EXPECT_EQ(vm->briefings().first().markdown, QStringLiteral("other"));
    EXPECT_EQ(world.todos->ingested, QStringList{"2026-12-18.md"});
    EXPECT_EQ(world.todos->folder, QStringLiteral("/briefs/launch")) << "stores stay until the next launch";
}

TEST_F(NotchViewModelTest, AnApplyOfTheOldFolderStillWaitingIsDroppedAfterAFolderChange) {
    calendar.holdAnswers = true;
    world.contents[world.folder] = {brief("2026-12-17", "launch")};
    startModel();
    world.folder = QStringLiteral("/briefs/other");
    // The new folder has a brief of today, so its apply needs no calendar answer and finishes
    // while the old one is still held. The late answer must then not bring the old list back.
    world.contents[world.folder] = {brief("2026-12-18", "other")};
    post(notifications::briefingsFolderChanged);
    calendar.answerOldest(true);
    EXPECT_EQ(ids(vm->briefings()), QStringList{"2026-12-18.md"});
    EXPECT_EQ(vm->briefings().first().markdown, QStringLiteral("other"));
}

TEST_F(NotchViewModelTest, TimersCleanUpEveryTwelveHoursAndReapplyEveryHalfHour) {
    world.contents[world.folder] = {brief("2026-12-18", "x")};
    startModel();
    world.log.clear();
    const auto ingests = world.todos->ingested.size();

    runtime.advance(1800);
    EXPECT_EQ(world.todos->ingested.size(), ingests + 1);

    world.folder = QStringLiteral("/briefs/moved");  // no notification: the clean-up reads it afresh
    // Stops one second short of twelve hours to show that the clean-up isn't early.
    runtime.advance(43200 - 1800 - 1);
    EXPECT_TRUE(world.log.isEmpty());
    runtime.advance(1);
    EXPECT_EQ(world.log, QStringList{"cleanup /briefs/moved 30"});
    // 43200 / 1800 = 24 re-applies, each ingesting the newest brief again.
    EXPECT_EQ(world.todos->ingested.size(), ingests + 24);
}

TEST_F(NotchViewModelTest, RestartingTheProviderReplacesBothTimers) {
    startModel();
    post(notifications::briefingsFolderChanged);
    world.log.clear();
    const auto ingests = world.todos->ingested.size();
    runtime.advance(1800);
    EXPECT_EQ(world.todos->ingested.size(), ingests) << "no brief, nothing to ingest";
    // If the first start's timer were still running, it would fire as well and make this 4.
    EXPECT_EQ(world.flags->references.size(), 3) << "two starts, then one timer firing";
    runtime.advance(43200);
    // By now 45000 s have passed since the restart, enough for one clean-up; a surviving older
    // timer would add a second.
    EXPECT_EQ(world.log.count(QStringLiteral("cleanup /briefs/launch 30")), 1);
}

struct RevealCase {
    const char* name;
    QVariant object;
    QString highlighted;  // empty: none
};

// Each reveal opens the notch and holds it open for 5 s, whatever the object is. The highlight
// needs more: a text holding a UUID in the plain 36-character form. Braces are refused although
// QUuid would parse them, and so is a QUuid value. Lower-case input is accepted and reported in
// upper case.
TEST_F(NotchViewModelTest, RevealOpensHoldsAndHighlightsOnlyAStandardUuid) {
    const QString upper = QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    const std::array cases{
        RevealCase{"no object", QVariant(), {}},
        RevealCase{"not a UUID", QVariant(QStringLiteral("meeting")), {}},
        RevealCase{"empty text", QVariant(QString()), {}},
        RevealCase{"braces", QVariant(QStringLiteral("{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}")), {}},
        RevealCase{"a number", QVariant(42), {}},
        RevealCase{"a UUID value, not text", QVariant(QUuid::fromString(upper)), {}},
        RevealCase{"upper-case", QVariant(upper), upper},
        RevealCase{"lower-case", QVariant(upper.toLower()), upper},
    };
    startModel();
    for (const RevealCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing first makes the reveal a real change, so expandedChanged fires and the spring
        // can be caught. The 10 s outlast the previous case's hold and highlight, so neither can
        // pass for this case's result.
        vm->setExpanded(false);
        runtime.advance(10);
        std::optional<Animation> opening;
        auto conn = QObject::connect(vm.get(), &NotchViewModel::expandedChanged,
                                     [&] { opening = AnimationTransaction::current(); });
        post(notifications::revealTodo, c.object);
        QObject::disconnect(conn);
        EXPECT_TRUE(vm->expanded());
        EXPECT_EQ(opening, Animation::fromSpring(Spring::open()));
        EXPECT_EQ(vm->keepOpenUntil(), runtime.now() + 5);
        EXPECT_EQ(vm->highlightTodoIDText(), c.highlighted);
    }
}

// The reveals come at 0 s and 1 s. At 3.5 s the first time-out has run and must have left the
// newer highlight alone; at 4.1 s the second one's has run too and clears it with a fade.
TEST_F(NotchViewModelTest, HighlightFadesAfterThreeSecondsUnlessAnotherRevealTookIt) {
    const QString first = QStringLiteral("11111111-1111-1111-1111-111111111111");
    const QString second = QStringLiteral("22222222-2222-2222-2222-222222222222");
    startModel();
    post(notifications::revealTodo, first);
    runtime.advance(1);
    post(notifications::revealTodo, second);
    runtime.advance(2.5);  // the first one's time-out has passed
    EXPECT_EQ(vm->highlightTodoIDText(), second);

    std::optional<Animation> fading;
    QObject::connect(vm.get(), &NotchViewModel::highlightTodoIDChanged,
                     [&] { fading = AnimationTransaction::current(); });
    runtime.advance(0.6);
    EXPECT_EQ(vm->highlightTodoIDText(), QString());
    EXPECT_EQ(fading, Animation::easeOut(0.4));
}

TEST_F(NotchViewModelTest, CollapseSuppressesHoverEvenWhenAlreadyClosed) {
    startModel();
    world.mediaActive.clear();
    // Nothing is open to close here, but hovering is still blocked for 1.2 s and media switched
    // off.
    post(notifications::collapseNotch);
    EXPECT_FALSE(vm->expanded());
    EXPECT_EQ(vm->suppressExpandUntil(), runtime.now() + 1.2);
    EXPECT_EQ(world.mediaActive, QList<bool>{false});

    vm->setExpanded(true);
    std::optional<Animation> closing;
    QObject::connect(vm.get(), &NotchViewModel::expandedChanged, [&] { closing = AnimationTransaction::current(); });
    // Moves the clock past the first block, so the new limit can't be mistaken for the old one.
    runtime.advance(3);
    post(notifications::collapseNotch);
    EXPECT_FALSE(vm->expanded());
    EXPECT_EQ(closing, Animation::fromSpring(Spring::close()));
    EXPECT_EQ(vm->suppressExpandUntil(), runtime.now() + 1.2);
}

TEST_F(NotchViewModelTest, OpeningRefreshesMeetingsAndBothWaysSwitchMedia) {
    startModel();
    // Repeated calls are not filtered: two openings refresh the meetings twice, and each of the
    // four calls passes its value to the media source. Closing refreshes no meetings.
    vm->setExpanded(true);
    vm->setExpanded(true);
    vm->setExpanded(false);
    vm->setExpanded(false);
    EXPECT_EQ(world.meetingRefreshes, 2);
    EXPECT_EQ(world.mediaActive, (QList<bool>{true, true, false, false}));
}

TEST_F(NotchViewModelTest, TodoPriorityIsMirroredOntoItsSourceBullet) {
    startModel();
    NotchTodo flagged = makeTodo(QStringLiteral("Call the bank"));
    flagged.sourceItemKey = QStringLiteral("call the bank");
    flagged.prio = true;
    world.todos->onPrioChanged(flagged);
    flagged.prio = std::nullopt;
    world.todos->onPrioChanged(flagged);
    NotchTodo unlinked = makeTodo(QStringLiteral("no source"));
    unlinked.prio = true;
    world.todos->onPrioChanged(unlinked);
    EXPECT_EQ(world.flags->prioCalls, (QList<FakeNotchFlagStore::PrioCall>{{"call the bank", "Call the bank", true},
                                                                           {"call the bank", "Call the bank", false}}));
}

TEST_F(NotchViewModelTest, CalendarAsksTheTodoStoreForDismissalsWhileTheModelLives) {
    startModel();
    world.todos->dismissed.insert(QStringLiteral("Gym"));
    EXPECT_TRUE(calendar.isDismissedTodo(QStringLiteral("Gym")));
    EXPECT_FALSE(calendar.isDismissedTodo(QStringLiteral("Lunch")));
    // The calendar outlives the model and keeps the callback, which must then answer false instead
    // of reaching into a destroyed model.
    vm.reset();
    EXPECT_FALSE(calendar.isDismissedTodo(QStringLiteral("Gym")));
}

TEST_F(NotchViewModelTest, ReminderLinesAreSentOneSecondAfterABurstOfTodoChanges) {
    startModel();
    const Instant nine = day("2026-12-18") + 9 * 3600;
    auto todo = [&](const char* text, bool done, std::optional<QString> repeat, bool reminder = true) {
        NotchTodo t = makeTodo(QString::fromUtf8(text), done);
        if (reminder) t.remindAt = nine;
        t.remindRepeat = repeat;
        return t;
    };
    world.todos->list = {todo("Call the bank", false, QStringLiteral("daily")), todo("Done already", true, {}),
                         todo("Water plants", false, {}), todo("No reminder", false, {}, false)};

    world.todos->signalChange();
    runtime.advance(0.5);
    world.todos->signalChange();
    runtime.advance(0.9);
    EXPECT_TRUE(world.flags->reminders.isEmpty());
    runtime.advance(0.2);
    ASSERT_EQ(world.flags->reminders.size(), 1);
    EXPECT_EQ(world.flags->reminders.first(),
              (QStringList{QString::fromUtf8("Call the bank — reminder set for 2026-12-18 09:00 (repeats daily)"),
                           QString::fromUtf8("Water plants — reminder set for 2026-12-18 09:00")}));

    world.todos->list = {todo("Done already", true, {})};
    world.todos->signalChange();
    runtime.advance(1);
    // An empty set is sent as well, so that lines sent earlier don't stay behind.
    EXPECT_EQ(world.flags->reminders.last(), QStringList{});
}

TEST_F(NotchViewModelTest, FlagChangesRecomputeTheUntouchedListOnceAfterTheBurst) {
    startModel();
    const auto before = world.flags->untouched.size();
    // The five signals span 1.5 s in all, longer than the wait, so a timer that didn't restart
    // would already have fired by the first check.
    for (int i = 0; i < 5; ++i) {
        world.flags->signalChange();
        runtime.advance(0.3);
    }
    EXPECT_EQ(world.flags->untouched.size(), before);
    runtime.advance(1);
    EXPECT_EQ(world.flags->untouched.size(), before + 1);
}

TEST_F(NotchViewModelTest, UntouchedListHoldsTheFirst25UnflaggedBulletsOfTheNewestBrief) {
    QString newest = QStringLiteral("### One\n");
    for (int i = 1; i <= 16; ++i) newest += QStringLiteral("- bullet %1\n").arg(i);
    newest += QStringLiteral("### Two\n");
    for (int i = 17; i <= 32; ++i) newest += QStringLiteral("- bullet %1\n").arg(i);
    world.contents[world.folder] = {brief("2026-12-18", newest), brief("2026-12-17", "### Old\n- old bullet\n")};
    make();
    // The stores hold keys rather than bullet texts, so the same key function has to be used here.
    world.flags->prio.insert(BriefingItem::key(QStringLiteral("bullet 2")));
    world.flags->cleared.insert(BriefingItem::key(QStringLiteral("bullet 20")));
    vm->start();
    runtime.runUntilIdle();
    // Moves the card to the 17th; the untouched list must still come from the newest brief.
    vm->older();  // the card's brief does not matter

    world.flags->signalChange();
    runtime.advance(1);
    QStringList expected;
    // Flagged and cleared bullets are skipped before the cut at 25, so the list runs on to bullet
    // 27 and across the section heading. Cutting first would leave only 23.
    for (int i = 1; expected.size() < 25; ++i)
        if (i != 2 && i != 20) expected.append(QStringLiteral("bullet %1").arg(i));
    EXPECT_EQ(world.flags->untouched.last(), expected);
}

TEST_F(NotchViewModelTest, NothingRunsOnceTheModelIsGone) {
    world.contents[world.folder] = {brief("2026-12-18", "x")};
    startModel();
    world.log.clear();
    vm.reset();
    // Destroying the model stops its provider. After that each way in is tried once more: the
    // notifications, the calendar's callback and twelve hours of timers. The log must stay at this
    // one entry.
    EXPECT_EQ(world.log, QStringList{"stop /briefs/launch"});
    center.post(notifications::collapseNotch);
    center.post(notifications::revealTodo);
    center.post(notifications::briefingsFolderChanged);
    calendar.onChange();
    runtime.advance(43200);
    EXPECT_EQ(world.log, QStringList{"stop /briefs/launch"});
}

}  // namespace
