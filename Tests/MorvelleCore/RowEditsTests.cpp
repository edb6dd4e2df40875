/*
 * Checks planRowEdits against hand-written plans and against random lists. A current list holds,
 * for each row on screen, its index in the new list, or -1 when the row goes away, so the goal is
 * always 0, 1, 2 and so on. Fixed cases compare the exact edits; random ones replay the edits and
 * compare their counts with an independent calculation.
 */
#include "MorvelleCore/Todos/RowEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace morvelle {
namespace {

using Kind = RowEdit::Kind;

// Applies the edits to the current rows; each row is named by its index in the new list.
std::vector<int> replay(std::vector<int> rows, const std::vector<RowEdit>& edits) {
    // Each index refers to the list as the earlier edits left it, so order matters: {-1, 0, -1, 1}
    // loses index 2, then index 0, and becomes {0, 1}.
    for (const RowEdit& e : edits) {
        switch (e.kind) {
            case Kind::Remove:
                rows.erase(rows.begin() + e.from);
                break;
            case Kind::Insert:
                rows.insert(rows.begin() + e.to, e.target);
                break;
            case Kind::Move: {
                // Copied out first, because the erase shifts the later rows. The target index
                // counts without the moved row: {3, 0, 1, 2} with 0 to 3 becomes {0, 1, 2}, then
                // {0, 1, 2, 3}.
                const int row = rows[static_cast<size_t>(e.from)];
                rows.erase(rows.begin() + e.from);
                rows.insert(rows.begin() + e.to, row);
                break;
            }
        }
    }
    return rows;
}

// Length of the longest increasing subsequence, the slow way.
int longestIncreasingLength(const std::vector<int>& rows) {
    // best[i] is the longest run ending at row i: {2, 0, 1} gives 1, 1, 2.
    std::vector<int> best(rows.size(), 1);
    int longest = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (rows[j] < rows[i]) best[i] = std::max(best[i], best[j] + 1);
        longest = std::max(longest, best[i]);
    }
    return longest;
}

struct PlanCase {
    const char* name;
    std::vector<int> current;
    int newSize;
    // Written as kind, from, to, target, with -1 where a kind has no use for the field.
    std::vector<RowEdit> edits;
};

class PlanRowEdits : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanRowEdits, GivesTheFewestSteps) {
    const PlanCase& c = GetParam();
    const auto edits = planRowEdits(c.current, c.newSize, 100);
    ASSERT_TRUE(edits);
    EXPECT_EQ(*edits, c.edits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanRowEdits,
    ::testing::Values(PlanCase{"unchanged", {0, 1, 2}, 3, {}},
                      PlanCase{"firstToLast", {3, 0, 1, 2}, 4, {{Kind::Move, 0, 3, -1}}},
                      PlanCase{"lastToFirst", {1, 2, 3, 0}, 4, {{Kind::Move, 3, 0, -1}}},
                      PlanCase{"removals", {-1, 0, -1, 1}, 2, {{Kind::Remove, 2, -1, -1}, {Kind::Remove, 0, -1, -1}}},
                      PlanCase{"insertInTheMiddle", {0, 2}, 3, {{Kind::Insert, -1, 1, 1}}},
                      PlanCase{"fromEmpty", {}, 2, {{Kind::Insert, -1, 0, 0}, {Kind::Insert, -1, 1, 1}}},
                      PlanCase{"toEmpty", {-1, -1}, 0, {{Kind::Remove, 1, -1, -1}, {Kind::Remove, 0, -1, -1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlanRowEditsRandom, ReachesTheNewListMovingOnlyRowsOutOfOrder) {
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        const int oldSize = static_cast<int>(random() % 14);
        const int kept = oldSize == 0 ? 0 : static_cast<int>(random() % (oldSize + 1));
        const int newSize = kept + static_cast<int>(random() % 5);
        // Which new positions the kept rows take, and where they stand now.
        std::vector<int> targets(static_cast<size_t>(newSize));
        std::iota(targets.begin(), targets.end(), 0);
        std::shuffle(targets.begin(), targets.end(), random);
        std::vector<int> current(static_cast<size_t>(oldSize), -1);
        // Kept rows get distinct targets and the other old rows stay -1. With targets {2, 0, 1},
        // kept 2 and oldSize 3, current is {2, 0, -1} before shuffling, and new row 1 must be
        // inserted.
        for (int i = 0; i < kept; ++i) current[static_cast<size_t>(i)] = targets[static_cast<size_t>(i)];
        std::shuffle(current.begin(), current.end(), random);

        const auto edits = planRowEdits(current, newSize, 1000);
        ASSERT_TRUE(edits);
        std::vector<int> expected(static_cast<size_t>(newSize));
        std::iota(expected.begin(), expected.end(), 0);
        ASSERT_EQ(replay(current, *edits), expected) << "round " << round;

        std::vector<int> survivors;
        std::copy_if(current.begin(), current.end(), std::back_inserter(survivors), [](int t) { return t >= 0; });
        const auto moves =
            std::count_if(edits->begin(), edits->end(), [](const RowEdit& e) { return e.kind == Kind::Move; });
        // Rows already in increasing order can stay put; every other survivor needs one move.
        EXPECT_EQ(moves, kept - longestIncreasingLength(survivors)) << "round " << round;
        EXPECT_EQ(std::count_if(edits->begin(), edits->end(), [](const RowEdit& e) { return e.kind == Kind::Insert; }),
                  newSize - kept);
    }
}

TEST(PlanRowEditsRandom, GivesUpBeyondTheLimit) {
    // The limit is inclusive: three inserts fit in 3 but not in 2. Reversing three rows leaves one
    // in place and takes two moves.
    EXPECT_FALSE(planRowEdits({}, 3, 2));
    EXPECT_TRUE(planRowEdits({}, 3, 3));
    EXPECT_FALSE(planRowEdits({2, 1, 0}, 3, 1));
    EXPECT_TRUE(planRowEdits({2, 1, 0}, 3, 2));
}

}  // namespace
}  // namespace morvelle
