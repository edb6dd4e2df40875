/*
 * Compares RecurrenceRule's expansion with libical's own iterator, whose plain walk from DTSTART
 * serves as the reference. Each row of kCases goes to both sides as iCalendar text, and one
 * WallCalendar turns both results into WallTime, so the lists compare directly. The parameterized
 * tests expand first from the start and then from the middle of the series. The others check rules
 * that match nothing, how a nested budget draws on its parent, and which rules fromIcal refuses.
 */
#include "Platform/Calendar/RecurrenceRule.h"
#include "Support/TestEnvironment.h"

#include <libical/ical.h>

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

struct Case {
    const char* start;  // a floating DTSTART
    // Every row has a COUNT, at most 40, so both expansions end by themselves well below the limit
    // of 200 that the tests pass.
    const char* rule;
};

// Ordinary rules of every frequency and BY part.
constexpr std::array<Case, 30> kCases{{
    {"20250602T093000", "FREQ=DAILY;COUNT=10"},
    {"20250602T093000", "FREQ=DAILY;INTERVAL=3;COUNT=40"},
    {"20250131T080000", "FREQ=DAILY;BYMONTH=2,3;COUNT=40"},
    {"20250602T000000", "FREQ=DAILY;BYHOUR=9,17;BYMINUTE=0,30;COUNT=20"},
    {"20250602T093000", "FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=30"},
    {"20250603T093000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;WKST=SU;COUNT=20"},
    {"20250605T100000", "FREQ=WEEKLY;INTERVAL=3;COUNT=20"},
    {"20251206T100000", "FREQ=WEEKLY;BYMONTH=12;BYDAY=SA;COUNT=8"},
    {"20250131T120000", "FREQ=MONTHLY;COUNT=12"},
    {"20250131T120000", "FREQ=MONTHLY;BYMONTHDAY=31;COUNT=12"},
    {"20250601T120000", "FREQ=MONTHLY;BYMONTHDAY=1,-1;COUNT=10"},
    {"20250627T120000", "FREQ=MONTHLY;BYDAY=-1FR;COUNT=12"},
    {"20250630T120000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=12"},
    {"20250610T120000", "FREQ=MONTHLY;INTERVAL=2;BYDAY=2TU;COUNT=10"},
    {"20250613T120000", "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13;COUNT=5"},
    {"20250602T090000", "FREQ=YEARLY;COUNT=5"},
    {"20240229T090000", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;COUNT=4"},
    {"20250519T090000", "FREQ=YEARLY;BYDAY=20MO;COUNT=5"},
    {"20250512T090000", "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO;COUNT=5"},
    {"20250101T090000", "FREQ=YEARLY;BYYEARDAY=1,100,-1;COUNT=9"},
    {"20250105T083000", "FREQ=YEARLY;BYMONTH=1,3;BYDAY=SU;BYHOUR=8,9;COUNT=20"},
    {"20251127T090000", "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH;COUNT=5"},
    {"20250602T093000", "FREQ=HOURLY;INTERVAL=3;COUNT=30"},
    {"20250602T090000", "FREQ=HOURLY;BYHOUR=9,10,11;BYMINUTE=0,20,40;COUNT=30"},
    {"20250602T091500", "FREQ=HOURLY;INTERVAL=5;BYDAY=MO,TU;COUNT=20"},
    {"20250602T093000", "FREQ=MINUTELY;INTERVAL=7;COUNT=40"},
    {"20250602T090000", "FREQ=MINUTELY;INTERVAL=15;BYHOUR=9,10;COUNT=20"},
    {"20250602T093000", "FREQ=MINUTELY;BYSECOND=0,30;COUNT=20"},
    {"20250602T093000", "FREQ=SECONDLY;INTERVAL=45;COUNT=30"},
    {"20250602T235950", "FREQ=SECONDLY;INTERVAL=3;BYMINUTE=0;COUNT=30"},
}};

class RecurrenceRuleTest : public ::testing::TestWithParam<Case> {
protected:
    // make's result is dereferenced unchecked, so t must be a real date and time. Its zone is
    // ignored, which suits floating starts.
    WallTime wall(const icaltimetype& t) const {
        return *calendar.make(t.year, t.month, t.day, t.hour, t.minute, t.second);
    }

    // libical's own iterator, stepping from DTSTART: right for every frequency when it does not
    // have to start later.
    std::vector<WallTime> libicalTimes(const Case& c, size_t limit) const {
        const icalrecurrencetype rule = icalrecurrencetype_from_string(c.rule);
        icalrecur_iterator* it = icalrecur_iterator_new(rule, icaltime_from_string(c.start));
        std::vector<WallTime> out;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && out.size() < limit;
             t = icalrecur_iterator_next(it))
            out.push_back(wall(t));
        // The loop can end at the limit with the series unfinished; the iterator belongs to this
        // function and is freed either way.
        icalrecur_iterator_free(it);
        return out;
    }

    std::vector<WallTime> ourTimes(const RecurrenceRule& rule, const Case& c, WallTime from, size_t limit) const {
        std::vector<WallTime> out;
        ExpansionBudget budget(1000000, 1000000);
        const WallTime start = wall(icaltime_from_string(c.start));
        // The window runs twenty years past the start, long enough for the row of 29ths of
        // February, whose four times reach from 2024 to 2036. Returning false stops the expansion
        // once the limit-th time has been kept.
        rule.expand(start, from, start + 20LL * 366 * kSecondsPerDay, calendar, budget, [&](WallTime t) {
            out.push_back(t);
            return out.size() < limit;
        });
        return out;
    }

    static RecurrenceRule parse(const char* text) {
        const auto rule = RecurrenceRule::fromIcal(icalrecurrencetype_from_string(text));
        // EXPECT rather than ASSERT, because gtest's fatal checks need a void function; on failure
        // a default rule lets the caller go on without reading an empty optional.
        EXPECT_TRUE(rule.has_value()) << text;
        return rule.value_or(RecurrenceRule{});
    }

    WallCalendar calendar;
};

TEST_P(RecurrenceRuleTest, GivesWhatLibicalGivesSteppingFromTheStart) {
    const Case& c = GetParam();
    const std::vector<WallTime> expected = libicalTimes(c, 200);
    ASSERT_FALSE(expected.empty());
    const WallTime start = wall(icaltime_from_string(c.start));
    EXPECT_EQ(ourTimes(parse(c.rule), c, start, 200), expected);
}

TEST_P(RecurrenceRuleTest, StartingLaterKeepsTheRulesPhase) {
    const Case& c = GetParam();
    // Without COUNT the expansion starts near `from` arithmetically; with it, it counts from the
    // start. Either way it must give the tail of the times stepped from the start.
    const std::vector<WallTime> all = libicalTimes(c, 200);
    ASSERT_GE(all.size(), 4u);
    // One second before the middle time, so that time itself opens the tail. For
    // FREQ=DAILY;INTERVAL=3;COUNT=40 the middle is index 20, sixty days after 2 June: from is 1
    // August 09:29:59, and 1 August must come first.
    const WallTime from = all[all.size() / 2] - 1;
    const std::vector<WallTime> tail(all.begin() + static_cast<long>(all.size() / 2), all.end());
    RecurrenceRule counted = parse(c.rule);
    EXPECT_EQ(ourTimes(counted, c, from, 200), tail);
    RecurrenceRule open = counted;
    open.count = 0;
    // An open rule has no end of its own, so the tail's length is the limit that stops it.
    EXPECT_EQ(ourTimes(open, c, from, tail.size()), tail);
}

INSTANTIATE_TEST_SUITE_P(Rules, RecurrenceRuleTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    return test::caseName(std::to_string(info.index) + " " + info.param.rule);
});

// None of these can match: February has no 30th, the Monday of week 53 falls in December, and
// January has at most five Mondays, so no 300th. The window spans about nine thousand years, so it
// is the budget that has to stop the search.
TEST(RecurrenceRuleBudgetTest, RulesThatNeverMatchStopAtTheBudget) {
    WallCalendar calendar;
    const WallTime start = *calendar.make(2025, 6, 2, 9, 0, 0);
    for (const char* text : {"FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30", "FREQ=HOURLY;BYMONTH=2;BYMONTHDAY=30",
                             "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", "FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30",
                             "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "FREQ=YEARLY;BYWEEKNO=53;BYMONTH=1;BYDAY=MO",
                             "FREQ=YEARLY;BYSETPOS=300;BYMONTH=1;BYDAY=MO"}) {
        SCOPED_TRACE(text);
        const auto rule = RecurrenceRule::fromIcal(icalrecurrencetype_from_string(text));
        ASSERT_TRUE(rule.has_value());
        ExpansionBudget budget(20000, 2000);
        int times = 0;
        rule->expand(start, start, start + 9000LL * 366 * kSecondsPerDay, calendar, budget, [&](WallTime) {
            ++times;
            return true;
        });
        EXPECT_EQ(times, 0);
        EXPECT_TRUE(budget.exhausted());
    }
}

TEST(RecurrenceRuleBudgetTest, AnEventsBudgetIsPartOfItsQuerys) {
    ExpansionBudget query(10, 3);
    ExpansionBudget first(8, 2, &query);
    // Steps are charged to the event and the query together: eight leave the query two. The
    // refused ninth must cost the query nothing, or second could not take its two.
    EXPECT_TRUE(first.spendSteps(8));
    EXPECT_FALSE(first.spendSteps());
    ExpansionBudget second(8, 2, &query);
    EXPECT_TRUE(second.spendSteps(2));
    EXPECT_FALSE(second.spendSteps());  // the query's ten are gone
    EXPECT_TRUE(second.exhausted());
    // No occurrence has been taken, yet none is granted: running out of steps closes the budget as
    // a whole.
    EXPECT_FALSE(second.spendOccurrence());
}

TEST(RecurrenceRuleParseTest, RulesThatCannotBeExpandedAreRefused) {
    for (const char* text : {"FREQ=DAILY;INTERVAL=0", "FREQ=MONTHLY;BYMONTHDAY=40", "FREQ=YEARLY;BYMONTH=13",
                             "RSCALE=CHINESE;FREQ=YEARLY", "COUNT=3"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(RecurrenceRule::fromIcal(icalrecurrencetype_from_string(text)).has_value());
    }
    // Refusal depends on the scale's value, not on RSCALE being there.
    EXPECT_TRUE(RecurrenceRule::fromIcal(icalrecurrencetype_from_string("RSCALE=GREGORIAN;FREQ=YEARLY")).has_value());
}

}  // namespace
