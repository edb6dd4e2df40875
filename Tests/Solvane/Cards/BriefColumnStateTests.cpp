#include "Solvane/Cards/BriefColumnState.h"

#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "Solvane/Motion/AnimationTransaction.h"
#include "Support/CardFixture.h"
#include "Support/FlagStoreSupport.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace morvelle;

namespace {

const QString kToday = QStringLiteral("2026-12-18");
const QString kYesterday = QStringLiteral("2026-12-17");

// Parses through Briefing, so the sections carry the same ids and item keys as they would in a
// delivered brief.
QList<BriefingSection> sectionsOf(const QString& markdown) {
    return Briefing{QStringLiteral("x.md"), 0, QStringLiteral("x"), markdown}.sections();
}

QStringList titles(const QList<BriefingSection>& sections) {
    QStringList out;
    for (const BriefingSection& s : sections) out << s.title;
    return out;
}

QStringList keysOf(const KeyedListModel& model) {
    QStringList out;
    for (const KeyedListModel::Row& row : model.rows()) out << row.key;
    return out;
}

// Finds the value by role name, so these tests do not depend on the order of the bullet roles. An
// unknown key gives an invalid QVariant, which reads as an empty text or false.
QVariant valueOf(const KeyedListModel& model, const QString& key, const char* role) {
    const int column = int(BriefColumnState::bulletRoles().indexOf(role));
    for (const KeyedListModel::Row& row : model.rows())
        if (row.key == key) return row.values.value(column);
    return {};
}

const BriefColumnState::IsHidden kNothingHidden = [](const QString&) { return false; };

}  // namespace

TEST(BriefColumnSections, TheRecapAndSectionsWithNothingToShowStayOutOfTheAccordion) {
    const QList<BriefingSection> all =
        sectionsOf(QStringLiteral("### \U0001F319 Yesterday's recap\nShipped it.\n- Done one\n\n### Today\n- A\n- "
                                  "B\n\n### Notes\nJust an intro.\n"));
    EXPECT_EQ(titles(BriefColumnState::visibleSections(all, kNothingHidden)), (QStringList{"Today", "Notes"}));
    // Both bullets of "Today" hidden: it goes; one back and it returns. An intro keeps "Notes".
    const QString a = all[1].items[0].id, b = all[1].items[1].id;
    // The inner lambda copies the set, because the parameter is gone by the time the returned
    // function is called.
    const auto hidden = [&](QSet<QString> keys) { return [keys](const QString& key) { return keys.contains(key); }; };
    EXPECT_EQ(titles(BriefColumnState::visibleSections(all, hidden({a, b}))), QStringList{"Notes"});
    EXPECT_EQ(titles(BriefColumnState::visibleSections(all, hidden({a}))), (QStringList{"Today", "Notes"}));
}

TEST(BriefColumnTexts, ByteForByte) {
    BriefColumnState column;
    EXPECT_EQ(column.emptyTitleText().toUtf8(), QByteArray("\xE2\x98\x80\xEF\xB8\x8F Morning Briefing"));
    // Sun 3 bytes, variation selector 3, space 1 and 16 letters and blanks make 23; losing the
    // invisible selector would give 20.
    EXPECT_EQ(column.emptyTitleText().toUtf8().size(), 23);
    EXPECT_EQ(column.emptyTitleSymbol() + u' ' + column.emptyTitleWords(), column.emptyTitleText());
    EXPECT_EQ(column.emptyMessageText(), QStringLiteral("No briefing yet \u2014 new ones land here automatically."));
    EXPECT_EQ(column.missedTitle().toUtf8(), QByteArray("\xE2\x9A\xA1 Priorities the brief missed"));
}

TEST(BriefColumnSections, TheAccordion) {
    std::optional<int> open = 0;
    // At most one section is open, held as a single optional id: choosing another moves it, and
    // choosing the open one clears it.
    open = BriefColumnState::toggled(open, 1);
    EXPECT_EQ(open, 1);
    open = BriefColumnState::toggled(open, 1);
    EXPECT_EQ(open, std::nullopt);
    open = BriefColumnState::toggled(open, BriefColumnState::missedSectionID);
    // The missed priorities use the same single slot under the reserved id -99, so opening them
    // closes any other section.
    EXPECT_EQ(open, -99);
}

TEST(BriefColumnHeight, ReportsAboveHalfAPointAndNeverBelowOne) {
    struct Case {
        double measured, reported;
        std::optional<double> report;
    } cases[] = {
        {0.3, 0, 1},           {0, 0, 1},       {412.4, 412.0, std::nullopt}, {412.5, 412.0, std::nullopt},
        {412.6, 412.0, 412.6}, {100, 260, 100}, {1.4, 1, std::nullopt},
    };
    // The measured height is first raised to at least 1, then reported only if it differs from the
    // last report by more than 0.5. From 412.0, 412.5 is silent and 412.6 is sent; 0.3 after 0
    // becomes 1. Shrinking counts too, as 100 after 260 shows.
    for (const Case& c : cases)
        EXPECT_EQ(BriefColumnState::heightToReport(c.measured, c.reported), c.report)
            << c.measured << " " << c.reported;
}

TEST(BriefColumnScroll, WheelAndTouchpadStepsStopAtTheEnds) {
    // Content of 700 in a view of 300 can scroll to 400 at most. One wheel step of 120 moves 60,
    // so 380 with -240 would reach 500 and stops at 400. In the last row the pixel value 12 wins
    // over the angle and gives 188.
    struct Case {
        double y, pixel, angle, expected;
    } cases[] = {
        {0, 0, -120, 60}, {100, 0, 120, 40},   {0, -30, 0, 30},
        {0, 0, 120, 0},   {380, 0, -240, 400}, {200, 12, -120, 188},  // pixels where the platform gives them
    };
    for (const Case& c : cases)
        EXPECT_EQ(BriefColumnState::scrolledContentY(c.y, 700, 300, c.pixel, c.angle, 3), c.expected) << c.y;
    // Content that fits does not move.
    EXPECT_EQ(BriefColumnState::scrolledContentY(0, 200, 300, 0, -120, 3), 0);
}

TEST(BriefColumnMissed, TopicsTheBriefStillMentionsAreNotListed) {
    const QList<BriefingSection> all =
        sectionsOf(QStringLiteral("### Today\n- Prepare the quarterly budget review deck\n"));
    const Instant today = *dates::parseDay(kToday), now = today + 9 * 3600;
    // The first topic is worded differently from the bullet but shares its longer words, so it
    // counts as mentioned. The dentist appears nowhere in the brief.
    const QHash<QString, QString> prio{
        {QStringLiteral("finish-the-quarterly-budget-review"), QStringLiteral("Finish the quarterly budget review")},
        {QStringLiteral("call-the-dentist"), QStringLiteral("Call the dentist")},
        {QStringLiteral("fix-it-now"), QStringLiteral("Fix it now")},
    };
    const auto missed = BriefColumnState::droppedPrioSection(all, today, now, prio);
    ASSERT_TRUE(missed);
    EXPECT_EQ(missed->id, -99);
    EXPECT_EQ(missed->title, QStringLiteral("\u26A1 Priorities the brief missed"));
    EXPECT_EQ(missed->title.toUtf8().size(), 31);
    EXPECT_TRUE(missed->intro.isEmpty());
    // Short words only: always missed. Each bullet bold, keyed by its flag.
    ASSERT_EQ(missed->items.size(), 2);
    EXPECT_EQ(missed->items[0].markdown, QStringLiteral("**Call the dentist**"));
    EXPECT_EQ(missed->items[0].id, QStringLiteral("call-the-dentist"));
    // "Fix it now" has no word long enough to look for, so it cannot be matched against the brief
    // and stays on the list.
    EXPECT_EQ(missed->items[1].markdown, QStringLiteral("**Fix it now**"));
}

TEST(BriefColumnMissed, OrdinalOrderAndTheFlagsOwnKeys) {
    const QList<BriefingSection> all = sectionsOf(QStringLiteral("### Today\n- Something else\n"));
    const Instant today = *dates::parseDay(kToday);
    // A flag mirrored from a todo keeps the key of its bullet, whatever its text.
    const QHash<QString, QString> prio{{QStringLiteral("k1"), QStringLiteral("beta")},
                                       {QStringLiteral("k2"), QStringLiteral("Alpha")},
                                       {QStringLiteral("k3"), QStringLiteral("alpha")},
                                       {QStringLiteral("k4"), QStringLiteral("\U0001F600 grin")},
                                       {QStringLiteral("k5"), QStringLiteral("\uFF21 wide")}};
    const auto missed = BriefColumnState::droppedPrioSection(all, today, today + 3600, prio);
    ASSERT_TRUE(missed);
    // Texts and keys are collected side by side, so a sort that separated a text from its key
    // would show in the second comparison.
    QStringList order, keys;
    for (const BriefingItem& item : missed->items) {
        order << item.markdown;
        keys << item.id;
    }
    // By code point: U+FF21 comes before U+1F600 (UTF-16 units would sort them the other way).
    EXPECT_EQ(order, (QStringList{"**Alpha**", "**alpha**", "**beta**", "**\uFF21 wide**", "**\U0001F600 grin**"}));
    // Capitals sort before small letters, so "Alpha" (k2) precedes "alpha" (k3), and both precede
    // "beta" (k1).
    EXPECT_EQ(keys, (QStringList{"k2", "k3", "k1", "k5", "k4"}));
}

TEST(BriefColumnMissed, OnlyTheBriefOfTodayOnScreen) {
    const QList<BriefingSection> all = sectionsOf(QStringLiteral("### Today\n- Something\n"));
    const QHash<QString, QString> prio{{QStringLiteral("call-the-dentist"), QStringLiteral("Call the dentist")}};
    const Instant today = *dates::parseDay(kToday), yesterday = *dates::parseDay(kYesterday);
    const Instant now = today + 10 * 3600;
    // The one case that satisfies every condition: sections exist, a flag exists, and the brief's
    // day is the day of the current time. Each case below breaks one of them.
    EXPECT_TRUE(BriefColumnState::droppedPrioSection(all, today, now, prio));
    EXPECT_FALSE(BriefColumnState::droppedPrioSection(all, yesterday, now, prio));
    EXPECT_FALSE(BriefColumnState::droppedPrioSection(all, std::nullopt, now, prio));
    EXPECT_FALSE(BriefColumnState::droppedPrioSection({}, today, now, prio));
    // Today's brief seen the next day.
    EXPECT_FALSE(BriefColumnState::droppedPrioSection(all, today, today + 30 * 3600, prio));
    EXPECT_FALSE(BriefColumnState::droppedPrioSection(all, today, now, {}));
}

namespace {

class BriefColumnStateTest : public test::CardFixture {
protected:
    BriefColumnStateTest() : CardFixture(Stores::real) { column.setEnvironment(environment.get()); }
    ~BriefColumnStateTest() override { column.setEnvironment(nullptr); }
    void show(const QString& markdown, const QString& day = kToday) {
        deliver({brief(day, QStringLiteral("Brief"), markdown)});
    }
    // Dereferences the model directly, so the section must be one that the column currently has.
    KeyedListModel& bulletsOf(int section) { return *column.bulletsOf(section); }
    QStringList sectionKeys() { return keysOf(*column.sections()); }
    // Reads the open flag from column 3 of a section row. A missing key also gives false, so a
    // test that cares whether the row exists checks sectionKeys as well.
    bool isOpen(const QString& key) {
        for (const KeyedListModel::Row& row : column.sections()->rows())
            if (row.key == key) return row.values.value(3).toBool();
        return false;
    }
    // Needs both halves: the coordinator holds a token, and the shared hub has a handler under
    // that same token. The token is read only after the first check has passed.
    bool registered() {
        const auto& handlers = ScrollSwipeHub::shared().handlers;
        return column.swipe()->token() && std::any_of(handlers.begin(), handlers.end(), [&](const auto& pair) {
                   return pair.first == *column.swipe()->token();
               });
    }

    BriefColumnState column;
};

const QString kThree = QStringLiteral("### One\n- a1\n\n### Two\n- b1\n- b2\n\n### Three\n- c1\n");

}  // namespace

TEST_F(BriefColumnStateTest, TheFirstSectionStartsOpenAndTheAccordionWorksById) {
    show(kThree);
    EXPECT_EQ(sectionKeys(), (QStringList{"0", "1", "2"}));
    EXPECT_TRUE(isOpen("0"));
    EXPECT_FALSE(isOpen("1"));
    // Read inside dataChanged because the animation is current only while the change is being
    // made; after toggle returns it could no longer be seen here.
    std::optional<Animation> spring;
    QObject::connect(column.sections(), &QAbstractItemModel::dataChanged, &column,
                     [&] { spring = AnimationTransaction::current(); });
    column.toggle(1);
    EXPECT_FALSE(isOpen("0"));
    EXPECT_TRUE(isOpen("1"));
    EXPECT_EQ(spring, Animation::fromSpring(Spring{0.35, 0.78}));
    column.toggle(1);
    EXPECT_FALSE(isOpen("0"));
    EXPECT_FALSE(isOpen("1"));
    // The kept choice survives a move to another brief and back.
    column.toggle(2);
    // This brief has only section 0, while the kept choice is 2, so nothing is open. The choice is
    // not reset, and it applies again once a section 2 is back.
    show(QStringLiteral("### Other\n- x\n"), kYesterday);
    EXPECT_FALSE(isOpen("0"));
    show(kThree);
    EXPECT_TRUE(isOpen("2"));
}

TEST_F(BriefColumnStateTest, ARecapFirstStandsOpenAboveAndNoCardStartsOpen) {
    show(QStringLiteral("### \U0001F319 Yesterday's recap\nShipped **it**.\n- Done one\n\n### Today\n- A\n"));
    EXPECT_TRUE(column.hasRecap());
    EXPECT_EQ(column.recapIntro(), QStringLiteral("Shipped **it**."));
    EXPECT_EQ(keysOf(*column.recapBullets()), QStringList{"done-one"});
    // The recap holds id 0 although it is shown apart from the cards, so "Today" keeps id 1.
    EXPECT_EQ(sectionKeys(), QStringList{"1"});
    // Section 0 is the one open at the start, and here that is the recap, so no card matches it.
    EXPECT_FALSE(isOpen("1"));
}

TEST(BriefColumnSections, IdsWithAGapAreKeptAsTheyAre) {
    // Ids are positions among the sections the parser kept; a list with a gap keeps its ids.
    QList<BriefingSection> all;
    for (int id : {0, 2, 3}) all.append({id, QStringLiteral("S%1").arg(id), {}, {BriefingItem(QStringLiteral("x"))}});
    QList<int> ids;
    for (const BriefingSection& s : BriefColumnState::visibleSections(all, kNothingHidden)) ids << s.id;
    EXPECT_EQ(ids, (QList<int>{0, 2, 3}));
    // The section is addressed by its id 3, even though it is only the third in the list.
    EXPECT_EQ(BriefColumnState::toggled(0, 3), 3);
}

TEST_F(BriefColumnStateTest, HiddenBulletsLeaveTheCountAndASectionWithNoneLeft) {
    show(QStringLiteral("### Four\n- a\n- b\n- c\n- d\n\n### Two\n- e\n- f\n"));
    // The count is in column 2 of the section row. -1 marks a missing section, which a count of 0
    // would not tell apart from an empty one.
    const auto countOf = [&](const QString& key) {
        for (const KeyedListModel::Row& row : column.sections()->rows())
            if (row.key == key) return row.values.value(2).toInt();
        return -1;
    };
    EXPECT_EQ(countOf("0"), 4);
    flags().hide(BriefingItem(QStringLiteral("b")));
    EXPECT_EQ(countOf("0"), 3);
    EXPECT_EQ(keysOf(bulletsOf(0)), (QStringList{"a", "c", "d"}));
    flags().unhide(BriefingItem(QStringLiteral("b")));
    EXPECT_EQ(countOf("0"), 4);
    flags().hide(BriefingItem(QStringLiteral("e")));
    flags().hide(BriefingItem(QStringLiteral("f")));
    // Hiding both bullets removes the whole row, not just its count.
    EXPECT_EQ(sectionKeys(), QStringList{"0"});
    flags().unhide(BriefingItem(QStringLiteral("f")));
    // The section returns under its old key "1" with a single bullet left.
    EXPECT_EQ(sectionKeys(), (QStringList{"0", "1"}));
}

TEST_F(BriefColumnStateTest, BulletRowsCarryTheirLooks) {
    show(QStringLiteral("### Today\n- Standup 9:10 \u00B7 [Join](https://zoom.us/j/1)\n- **Ship** it\n"));
    KeyedListModel& bullets = bulletsOf(0);
    // The key is derived from the full markdown, link included, although the display text below
    // leaves the link out.
    const QString standup = BriefingItem(QStringLiteral("Standup 9:10 \u00B7 [Join](https://zoom.us/j/1)")).id;
    EXPECT_EQ(valueOf(bullets, standup, "display").toString(), QStringLiteral("Standup 9:10"));
    EXPECT_TRUE(valueOf(bullets, standup, "join").toBool());
    EXPECT_TRUE(valueOf(bullets, standup, "imminent").toBool());  // 09:00, ten minutes before
    EXPECT_EQ(valueOf(bullets, QStringLiteral("ship-it"), "name").toString(), QStringLiteral("Ship it"));
    // Cleared: no capsule.
    flags().toggleCleared(BriefingItem(QStringLiteral("Standup 9:10 \u00B7 [Join](https://zoom.us/j/1)")));
    EXPECT_TRUE(valueOf(bullets, standup, "cleared").toBool());
    // The link is still in the bullet, but clearing it hides the Join button.
    EXPECT_FALSE(valueOf(bullets, standup, "join").toBool());
}

TEST_F(BriefColumnStateTest, AFlagChangeReportsOnlyTheChangedRowsRoles) {
    show(kThree);
    KeyedListModel& bullets = bulletsOf(1);
    // A flag change must arrive as a change of the existing row. Removing and inserting it would
    // give the same final list, but views would rebuild the row and lose its state.
    QSignalSpy inserted(&bullets, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&bullets, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changedRows(&bullets, &QAbstractItemModel::dataChanged);
    flags().togglePrio(BriefingItem(QStringLiteral("b2")));
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    ASSERT_EQ(changedRows.count(), 1);
    // The first two arguments of dataChanged are the corners of the changed range. Both are row 1,
    // "b2", so the row of "b1" is not touched.
    EXPECT_EQ(changedRows[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changedRows[0][1].toModelIndex().row(), 1);
    // An identical re-delivery changes nothing.
    changedRows.clear();
    show(kThree);
    EXPECT_EQ(changedRows.count(), 0);
}

TEST_F(BriefColumnStateTest, TheMissedPrioritiesOfTodayAndTheirSwipes) {
    show(kThree);
    EXPECT_FALSE(column.hasMissed());
    // A flag set from a todo carries the todo's text, not the bullet's: its key stays the bullet's.
    flags().setPrio(QStringLiteral("call-dana-about-the-launch"), QStringLiteral("Call Dana — launch!"), true);
    EXPECT_TRUE(column.hasMissed());
    EXPECT_EQ(column.missedCount(), 1);
    // The missed list is keyed by the flag's own key and not by one computed from its text, so a
    // later swipe finds the flag it came from.
    EXPECT_EQ(keysOf(*column.missedBullets()), QStringList{"call-dana-about-the-launch"});
    EXPECT_TRUE(valueOf(*column.missedBullets(), QStringLiteral("call-dana-about-the-launch"), "prio").toBool());
    EXPECT_FALSE(column.missedOpen());
    column.toggle(BriefColumnState::missedSectionID);
    EXPECT_TRUE(column.missedOpen());
    // Opening the missed section took the single open slot away from section 0.
    EXPECT_FALSE(isOpen("0"));

    // A right swipe over it takes that very flag away, in itemflags.json and feedback.json.
    ItemSwipeCoordinator& swipe = *column.swipe();
    // A swipe acts on the hovered item, so the pointer has to enter before the first scroll
    // sample.
    swipe.pointerEntered(QStringLiteral("call-dana-about-the-launch"), QStringLiteral("**Call Dana — launch!**"));
    swipe.handle({0, 0, ScrollSample::Phase::began, ScrollSample::Phase::none, true});
    // 80 is far enough to count as a full swipe. The action follows when the ended sample arrives.
    swipe.handle({80, 0, ScrollSample::Phase::changed, ScrollSample::Phase::none, true});
    swipe.handle({0, 0, ScrollSample::Phase::ended, ScrollSample::Phase::none, true});
    EXPECT_TRUE(flags().prio().isEmpty());
    // With its only flag gone the section closes by itself, without a new delivery of the brief.
    EXPECT_FALSE(column.hasMissed());
    EXPECT_TRUE(file(QStringLiteral("itemflags.json")).value(QStringLiteral("prio")).toObject().isEmpty());
    EXPECT_TRUE(file(QStringLiteral("feedback.json")).value(QStringLiteral("prio")).toArray().isEmpty());

    // Yesterday's brief never shows the section.
    flags().setPrio(QStringLiteral("call-the-dentist"), QStringLiteral("Call the dentist"), true);
    EXPECT_TRUE(column.hasMissed());
    show(kThree, kYesterday);
    EXPECT_FALSE(column.hasMissed());
}

TEST_F(BriefColumnStateTest, TheHeightIsWrittenAfterTheLayoutPassAndOnlyWhenItMovedEnough) {
    show(kThree);
    // Sets the last reported height, which the first layout is then compared with: 412.4 is too
    // close, 412.6 is not.
    vm->setBriefContentHeight(412);
    column.contentLaidOut(412.4);
    runtime.runUntilIdle();
    EXPECT_EQ(vm->briefContentHeight(), 412);
    column.contentLaidOut(412.6);
    // Writing the height during layout could start another layout from within the first, so the
    // write waits for the runtime.
    EXPECT_EQ(vm->briefContentHeight(), 412);  // not inside the call
    runtime.runUntilIdle();
    EXPECT_DOUBLE_EQ(vm->briefContentHeight(), 412.6);
    column.contentLaidOut(0.3);
    runtime.runUntilIdle();
    EXPECT_EQ(vm->briefContentHeight(), 1);
    // A card on its way open counts at its settled height, read with the layout that matches it.
    column.setSettlingHeight(QStringLiteral("section 1"), 80);
    // The reported height is the laid-out height plus what the card still has to grow: 200 + 80 =
    // 280.
    column.contentLaidOut(200);
    runtime.runUntilIdle();
    EXPECT_EQ(vm->briefContentHeight(), 280);
    // As the card grows, the two parts trade places: 240 + 40, then 280 + 0. The sum stays at 280,
    // so the window does not follow each step of the animation. Pairing 240 with the later 0 would
    // report 240.
    column.setSettlingHeight(QStringLiteral("section 1"), 40);
    column.contentLaidOut(240);
    column.setSettlingHeight(QStringLiteral("section 1"), 0);
    column.contentLaidOut(280);
    runtime.runUntilIdle();
    EXPECT_EQ(vm->briefContentHeight(), 280);
    // The empty state reports nothing.
    show(QString());
    column.contentLaidOut(50);
    runtime.runUntilIdle();
    // The layout of 50 belongs to the empty state, so the last height of the sections is kept.
    EXPECT_EQ(vm->briefContentHeight(), 280);
}

TEST_F(BriefColumnStateTest, TheSwipeHandlerIsRegisteredWhileSectionsShow) {
    show(kThree);
    EXPECT_TRUE(registered());
    EXPECT_EQ(column.swipe()->flags(), &flags());
    // Copied out as a value, because the coordinator gives up its token when the sections go.
    const QUuid first = *column.swipe()->token();
    show(QString());
    EXPECT_FALSE(column.hasSections());
    EXPECT_FALSE(column.swipe()->token());
    EXPECT_FALSE(registered());
    show(kThree);
    EXPECT_TRUE(registered());
    // Each registration gets a token of its own, so one left over from before cannot remove the
    // new handler.
    EXPECT_NE(*column.swipe()->token(), first);
    // The column going away takes its registration with it.
    const QUuid last = *column.swipe()->token();
    // Has the same effect as the destructor of the fixture, done early so that the hub can be
    // looked at afterwards.
    column.setEnvironment(nullptr);
    const auto& handlers = ScrollSwipeHub::shared().handlers;
    EXPECT_TRUE(std::none_of(handlers.begin(), handlers.end(), [&](const auto& p) { return p.first == last; }));
}

TEST_F(BriefColumnStateTest, FoldingTheNotchDropsTheHoverAndAnyFollowedSwipe) {
    show(kThree);
    vm->setExpanded(true);
    ItemSwipeCoordinator& swipe = *column.swipe();
    // "a1" is only hovered and dragged by 40 here, with no ended sample, so the swipe is still in
    // progress when the notch folds.
    swipe.pointerEntered(QStringLiteral("a1"), QStringLiteral("a1"));
    swipe.handle({0, 0, ScrollSample::Phase::began, ScrollSample::Phase::none, true});
    swipe.handle({40, 0, ScrollSample::Phase::changed, ScrollSample::Phase::none, true});
    ASSERT_TRUE(swipe.active());
    vm->setExpanded(false);
    EXPECT_FALSE(swipe.hasHoveredItem());
    EXPECT_FALSE(swipe.active());
    EXPECT_EQ(swipe.swipeX(), 0);
    // So a swipe elsewhere (the settings window) reaches no bullet under the folded notch.
    EXPECT_FALSE(swipe.handle({80, 0, ScrollSample::Phase::changed, ScrollSample::Phase::none, true}));
    EXPECT_FALSE(swipe.handle({0, 0, ScrollSample::Phase::ended, ScrollSample::Phase::none, true}));
    // The ended sample after folding must not complete the swipe that began before it.
    EXPECT_TRUE(flags().prio().isEmpty());
}

TEST_F(BriefColumnStateTest, CopyAddToTodosAndDrag) {
    show(QStringLiteral("### Today\n- **Ship** the `build` \u00B7 [Join](https://zoom.us/j/9)\n- Plain bullet\n"));
    const BriefingItem ship(QStringLiteral("**Ship** the `build` \u00B7 [Join](https://zoom.us/j/9)"));
    column.copyBullet(ship.id, ship.markdown);
    // Copying a bullet removes the bold and code marks but keeps the link with its address. An
    // intro is copied exactly as written.
    EXPECT_EQ(clipboard.text(), QStringLiteral("Ship the build \u00B7 [Join](https://zoom.us/j/9)"));
    column.copyIntro(QStringLiteral("An **intro**"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("An **intro**"));

    // On a PRIO bullet the todo is PRIO and linked to the bullet.
    flags().togglePrio(ship);
    column.addBulletToTodos(ship.id, ship.markdown);
    ASSERT_EQ(todos().todos().size(), 1);
    EXPECT_EQ(todos().todos()[0].text, ship.suggestedTodoText());
    EXPECT_EQ(todos().todos()[0].sourceItemKey, ship.id);
    EXPECT_EQ(todos().todos()[0].prio, true);
    // An existing equal todo keeps its own PRIO state from an unflagged bullet.
    const BriefingItem plain(QStringLiteral("Plain bullet"));
    todos().add(QStringLiteral("plain bullet"));
    todos().togglePrio(todos().todos().last().id);
    column.addBulletToTodos(plain.id, plain.markdown);
    ASSERT_EQ(todos().todos().size(), 2);
    const auto linked = std::find_if(todos().todos().begin(), todos().todos().end(),
                                     [](const Todo& t) { return t.text == QStringLiteral("plain bullet"); });
    EXPECT_EQ(linked->sourceItemKey, plain.id);
    EXPECT_EQ(linked->prio, true);
    const QJsonArray stored = file(QStringLiteral("todos.json")).value(QStringLiteral("todos")).toArray();
    EXPECT_EQ(stored.size(), 2);

    // The payload reads PRIO at drag time.
    QObject source;
    column.startBulletDrag(&source, ship.id, ship.markdown);
    // Changed after the drag began, so the recorded text still says true, while a payload asked
    // for now says false.
    flags().togglePrio(ship);
    ASSERT_EQ(dragSource.drags.size(), 1);
    EXPECT_EQ(dragSource.drags[0].source, &source);
    EXPECT_TRUE(dragSource.drags[0].text.contains(QStringLiteral("\"prio\":true")));
    EXPECT_TRUE(column.dragPayload(ship.id, ship.markdown).contains(QStringLiteral("\"prio\":false")));
    // An intro has no key or flag, so it is dragged as plain text with its markdown left in place.
    column.startIntroDrag(&source, QStringLiteral("An **intro**"));
    EXPECT_EQ(dragSource.drags[1].text, QStringLiteral("An **intro**"));
}
