/*
 * Checks the undo stack: push() stores an action, and undo() runs the newest one inside a
 * transaction carrying the undo spring and returns false when nothing is left. The stack holds at
 * most fifty actions and drops the oldest beyond that.
 */
#include "Solvane/ViewModel/NotchUndo.h"

#include "Solvane/Motion/AnimationTransaction.h"

#include <gtest/gtest.h>

using namespace morvelle;

TEST(NotchUndo, KeepsTheNewestFiftyAndUndoesThemNewestFirst) {
    NotchUndo undo;
    QList<int> ran;
    for (int i = 1; i <= 51; ++i) undo.push([&ran, i] { ran.append(i); });
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(undo.undo());
    EXPECT_FALSE(undo.undo()) << "action 1 was forgotten by the 51st push";
    ASSERT_EQ(ran.size(), 50);
    EXPECT_EQ(ran.first(), 51);
    EXPECT_EQ(ran.last(), 2);
}

TEST(NotchUndo, AnEmptyStackLeavesTheKeyToOthers) {
    NotchUndo undo;
    EXPECT_FALSE(undo.undo());
    undo.push([] {});
    EXPECT_TRUE(undo.undo());
    EXPECT_FALSE(undo.undo());
}

TEST(NotchUndo, EachActionRunsOnceWithTheUndoSpring) {
    NotchUndo undo;
    int first = 0, second = 0;
    std::optional<Animation> during;
    undo.push([&] { ++first; });
    undo.push([&] {
        ++second;
        during = AnimationTransaction::current();
        // Works because an action leaves the stack before it runs; otherwise this call would start
        // the same action again without end.
        undo.undo();  // reaches the older action, not this one again
    });
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(during, Animation::fromSpring(Spring::undo()));
    EXPECT_FALSE(undo.undo());
    EXPECT_FALSE(AnimationTransaction::current().has_value());
}
