/*
 * Drives a copy button's state with a hand-moved clock and a fake clipboard. A press writes the
 * text and swaps label and symbol for a confirmation, and a timer later brings the resting label
 * back. Time moves through runtime.advance, so no test waits. A later press does not cancel or
 * extend an earlier timer, and several expectations rest on that.
 */
#include "Solvane/Welcome/CopyFeedback.h"

#include "Support/Doubles/FakeClipboard.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

#include <memory>

using namespace morvelle;

namespace {

struct CopyFeedbackTest : ::testing::Test {
    ManualRuntime runtime;
    platform::FakeClipboard clipboard;
    // Declared last, so it goes before the runtime and clipboard it was built on; a pointer, so a
    // test can end it sooner.
    std::unique_ptr<CopyFeedback> feedback = std::make_unique<CopyFeedback>(runtime, clipboard);
};

}  // namespace

TEST_F(CopyFeedbackTest, APressCopiesTheTextAndConfirmsForTwoSeconds) {
    feedback->setIdleLabel(QStringLiteral("Copy Morning Task"));
    EXPECT_EQ(feedback->label(), QStringLiteral("Copy Morning Task"));
    EXPECT_EQ(feedback->symbol(), QStringLiteral("doc.on.doc"));

    feedback->copy(QStringLiteral("the task"));
    EXPECT_EQ(clipboard.copied, QStringList{QStringLiteral("the task")});
    EXPECT_TRUE(feedback->copied());
    EXPECT_EQ(feedback->label(), QStringLiteral("Copied \u2713"));
    EXPECT_EQ(feedback->label().toUtf8(), QByteArray("Copied \xE2\x9C\x93"));
    EXPECT_EQ(feedback->symbol(), QStringLiteral("checkmark"));

    // 1.999 and then 0.001 put the checks on both sides of the limit: confirmed just before two
    // seconds, over at two.
    runtime.advance(1.999);
    EXPECT_TRUE(feedback->copied());
    runtime.advance(0.001);
    EXPECT_FALSE(feedback->copied());
    EXPECT_EQ(feedback->label(), QStringLiteral("Copy Morning Task"));
}

TEST_F(CopyFeedbackTest, TheFirstTimerToEndClearsTheConfirmation) {
    feedback->copy(QStringLiteral("one"));
    runtime.advance(1.0);
    feedback->copy(QStringLiteral("two"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("two"));
    runtime.advance(1.0);  // two seconds after the first press
    EXPECT_FALSE(feedback->copied());
    runtime.advance(1.0);  // the second press's own timer ends on a cleared confirmation
    EXPECT_FALSE(feedback->copied());

    // A press after the first timer ended but before the second one: the second clears it early.
    feedback->copy(QStringLiteral("a"));
    runtime.advance(0.5);
    feedback->copy(QStringLiteral("b"));
    runtime.advance(1.7);  // a's timer ended at 2.0
    EXPECT_FALSE(feedback->copied());
    // This press falls at 2.2 after a, so its own timer is due at 4.2. The next step reaches 2.6,
    // which passes b's timer alone.
    feedback->copy(QStringLiteral("c"));
    runtime.advance(0.4);  // b's timer (due 2.5 after a) ends c's confirmation at 0.3 s
    EXPECT_FALSE(feedback->copied());
}

TEST_F(CopyFeedbackTest, ANewRestingLabelShowsOnlyOnceTheConfirmationEnds) {
    feedback->setIdleLabel(QStringLiteral("Copy Delivery Block"));
    feedback->copy(QStringLiteral("x"));
    int labelChanges = 0;
    // Connected after the press, so the change to the confirmation is not counted, only the return
    // from it.
    QObject::connect(feedback.get(), &CopyFeedback::labelChanged, [&] { ++labelChanges; });
    feedback->setIdleLabel(QStringLiteral("Copy Evening Task"));
    EXPECT_EQ(feedback->label(), QStringLiteral("Copied \u2713"));
    EXPECT_EQ(labelChanges, 0);
    runtime.advance(2.0);
    EXPECT_EQ(feedback->label(), QStringLiteral("Copy Evening Task"));
    EXPECT_EQ(labelChanges, 1);
}

TEST_F(CopyFeedbackTest, TheConfirmationComesAndGoesInsideItsAnimations) {
    const Animation show = Animation::fromSpring({0.38, 0.82});
    const Animation hide = Animation::fromSpring({0.3, 0.95});
    feedback->setAnimations(show, hide);
    std::optional<Animation> seen;
    // The animation is read while the signal is being sent. The two springs differ, so a swapped
    // pair would fail.
    QObject::connect(feedback.get(), &CopyFeedback::copiedChanged, [&] { seen = AnimationTransaction::current(); });
    feedback->copy(QStringLiteral("x"));
    EXPECT_EQ(seen, show);
    runtime.advance(2.0);
    EXPECT_EQ(seen, hide);
}

TEST_F(CopyFeedbackTest, ATimerOutlivingItsFeedbackDoesNothing) {
    feedback->copy(QStringLiteral("x"));
    feedback.reset();
    runtime.advance(2.0);
    EXPECT_EQ(runtime.pendingCount(), 0u);
}
