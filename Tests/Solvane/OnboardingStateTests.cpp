/*
 * Drives the onboarding tour's state object as its window would, with no window, real clock,
 * clipboard or calendar behind it. The fixture installs a fake runtime and fake defaults as the
 * process-wide ones, then builds the tour on fake services. A test presses the tour's buttons
 * through its methods, moves the fake clock by hand where something is timed, and reads the result
 * from the tour or from what the fakes recorded. Because the runtime and defaults are global, they
 * must be installed before a tour exists and outlive it.
 */
#include "Solvane/Welcome/OnboardingState.h"

#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/Defaults/Settings.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Welcome/OB.h"
#include "Solvane/Welcome/Onboarding.h"

#include "Support/Doubles/FakeTourServices.h"
#include "Support/QtPrinters.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <memory>

using namespace morvelle;
using platform::CalendarAuthorizationStatus;
using Path = OnboardingState::AIPath;

namespace {

// The fakes come in as a base class, so tests use names such as clipboard, calendar, opener,
// runtime and defaults directly. Each test gets its own fixture object, so counters and stored
// settings start fresh.
struct OnboardingStateTest : ::testing::Test, test::FakeTourServices {
    // Must run before make(), because the tour works against the shared runtime and standard
    // defaults. The calendar folder is only a path ending in /vdir; nothing in the fixture creates
    // it, which lets a later test see the tour make it.
    void SetUp() override {
        Runtime::setShared(&runtime);
        platform::UserDefaults::setStandard(&defaults);
        calendarsFolder = test::makeTempFolder(QStringLiteral("calendars")) + QStringLiteral("/vdir");
    }
    // The tour goes first, while the runtime and defaults it was built on are still installed. The
    // globals are then cleared because they point into this fixture, which is destroyed right
    // after.
    void TearDown() override {
        tour.reset();
        platform::UserDefaults::setStandard(nullptr);
        Runtime::setShared(nullptr);
    }

    // Calling this again replaces the tour, so a reference from an earlier call dangles. The two
    // callbacks only count, and the counts carry on across tours in one test. They are attached
    // after construction, so a call made by the constructor would not be counted.
    OnboardingState& make() {
        tour = std::make_unique<OnboardingState>(services());
        tour->closeWindow = [this] { ++closes; };
        tour->activate = [this] { ++activations; };
        return *tour;
    }
    // Writes through the setting itself, so it serves both to prepare a folder before make() and
    // to change it under an open tour.
    void useFolder(const QString& path) { settings::briefingsFolderPath.write(path, defaults); }

    std::unique_ptr<OnboardingState> tour;
    int closes = 0;
    int activations = 0;
};

}  // namespace

TEST_F(OnboardingStateTest, StartsOnTheIntroWithTheDeliveryBlockChosen) {
    OnboardingState& t = make();
    EXPECT_EQ(t.step(), 0);
    EXPECT_EQ(t.page(), 0);
    EXPECT_FALSE(t.showsBack());
    EXPECT_FALSE(t.skippedAI());
    EXPECT_EQ(t.path(), Path::haveBrief);
    EXPECT_EQ(t.briefTab(), 0);
    EXPECT_FALSE(t.showsBriefTabs());
    EXPECT_FALSE(t.copyFeedback()->copied());
    EXPECT_EQ(t.copyFeedback()->label(), QStringLiteral("Copy Delivery Block"));
    EXPECT_EQ(t.pathExplanation(), onboardingtexts::haveBriefExplanation);
}

TEST_F(OnboardingStateTest, ConnectingWalksThroughEveryStepAndBack) {
    OnboardingState& t = make();
    t.connectAI();
    EXPECT_EQ(t.step(), 1);
    EXPECT_FALSE(t.skippedAI());
    EXPECT_TRUE(t.showsBack());
    t.next();
    EXPECT_EQ(t.step(), 2);
    EXPECT_EQ(t.doneTitle(), QStringLiteral("That's it.\nTomorrow starts in the notch."));
    // Three bullets after connecting; the skipped tour ends with four, so the count tells the two
    // endings apart.
    EXPECT_EQ(t.doneBullets().size(), 3);
    t.back();
    EXPECT_EQ(t.step(), 1);
    t.back();
    EXPECT_EQ(t.step(), 0);
    t.back();  // the intro has no way back
    EXPECT_EQ(t.step(), 0);
}

// Skipping goes from step 0 straight to 2, yet back leads to 1: it steps down by one and does not
// retrace the pages visited. The skip flag survives going back and is cleared only by connecting.
TEST_F(OnboardingStateTest, SkippingJumpsToTheDonePageWhoseBackLeadsToTheConnectStep) {
    OnboardingState& t = make();
    t.skipAI();
    EXPECT_EQ(t.step(), 2);
    EXPECT_TRUE(t.skippedAI());
    EXPECT_EQ(t.doneTitle(), QStringLiteral("Ready to go.\nNo AI required."));
    const QVariantList bullets = t.doneBullets();
    // An assert, not an expect, because the lines below index into the list.
    ASSERT_EQ(bullets.size(), 4);
    // Compared as UTF-8 bytes, so the check does not depend on how the source file's encoding is
    // read. A hex escape takes in every hex digit that follows it; the S ends it here, but a word
    // starting with A to F would be swallowed.
    EXPECT_EQ(bullets[1].toMap()[QStringLiteral("text")].toString().toUtf8(),
              QByteArray("Todos: \xE2\x8C\x83Space anywhere to capture one. Swipe right = priority, left = clear."));
    EXPECT_EQ(
        bullets[2].toMap()[QStringLiteral("text")].toString(),
        QStringLiteral("Whatever is playing \u2014 Spotify, Music, or a browser tab \u2014 gets a control strip."));
    t.back();
    EXPECT_EQ(t.step(), 1);
    // Coming back to the intro and connecting clears the skip.
    t.back();
    t.connectAI();
    EXPECT_FALSE(t.skippedAI());
    EXPECT_EQ(t.doneBullets().size(), 3);
}

// The same call means something different on each page: connect on the intro (so no skip is
// recorded), next on the middle page, finish on the last. Finishing stores the flag and closes
// once, and leaves the step at 2.
TEST_F(OnboardingStateTest, ReturnPressesThePagesProminentButton) {
    OnboardingState& t = make();
    t.defaultAction();
    EXPECT_EQ(t.step(), 1);
    EXPECT_FALSE(t.skippedAI());
    t.defaultAction();
    EXPECT_EQ(t.step(), 2);
    EXPECT_FALSE(settings::didCompleteOnboarding.stored(defaults).has_value());
    t.defaultAction();
    EXPECT_EQ(settings::didCompleteOnboarding.stored(defaults), true);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(t.step(), 2);
}

// Closing, skipping, copying and opening accounts must all leave the setting unwritten, so a tour
// that was merely closed does not count as finished. The two close() calls give 2, and finish()
// closes as well, giving 3.
TEST_F(OnboardingStateTest, OnlyTheFinishingButtonRecordsTheFinishedTour) {
    OnboardingState& t = make();
    t.close();
    t.skipAI();
    t.back();
    t.selectPath(Path::needBrief);
    t.copyPrompt();
    t.next();
    t.addAccount();
    t.close();
    EXPECT_EQ(closes, 2);
    // Checks that nothing is stored at all, which is stricter than reading false, since a default
    // would read the same.
    EXPECT_FALSE(defaults.hasStoredValue(settings::didCompleteOnboarding.key()));
    // Also with the calendar never connected.
    calendar.status = CalendarAuthorizationStatus::Denied;
    t.finish();
    // The key is spelled out here on purpose: renaming it would lose the flag for people who
    // already finished, and this line would catch that.
    EXPECT_EQ(defaults.stored().value(QStringLiteral("didCompleteOnboarding")), QVariant(true));
    EXPECT_EQ(closes, 3);
}

TEST_F(OnboardingStateTest, StepDotsFillFromTheLeftAndTheCurrentOneIsWide) {
    struct Case {
        int step;
        std::array<double, 3> widths;
        std::array<bool, 3> filled;
    };
    // The rule is that dot i is wide when i equals the step and filled when i is at most the step.
    // At step 1 the widths are 16, 26, 16 and the first two are filled.
    for (const Case& c : std::array<Case, 3>{{{0, {26, 16, 16}, {true, false, false}},
                                              {1, {16, 26, 16}, {true, true, false}},
                                              {2, {16, 16, 26}, {true, true, true}}}}) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(OnboardingState::dotWidthFor(i, c.step), c.widths[i]) << c.step << " " << i;
            EXPECT_EQ(OnboardingState::dotFilledFor(i, c.step), c.filled[i]) << c.step << " " << i;
        }
    }
    OnboardingState& t = make();
    t.connectAI();
    // The dots move on the tour's spring and arrive where the rule puts them.
    EXPECT_EQ(t.dotWidth(1)->lastAnimation(), OB::springAnimation());
    runtime.advance(2);
    // After the clock moves, each value is ticked before it is read. A spring only approaches its
    // target, hence the tolerances below.
    for (int i = 0; i < 3; ++i) t.dotWidth(i)->tick(), t.dotFill(i)->tick();
    EXPECT_NEAR(t.dotWidth(0)->value(), 16, 0.1);
    EXPECT_NEAR(t.dotWidth(1)->value(), 26, 0.1);
    EXPECT_NEAR(t.dotFill(1)->value(), 1, 0.01);
    EXPECT_NEAR(t.dotFill(2)->value(), 0, 0.01);
    // An index past the last dot gives null, so callers must check it.
    EXPECT_EQ(t.dotWidth(5), nullptr);
}

// The arguments are the page asked about, the current page, the leaving page and the progress from
// 0 to 1. The arriving page shifts by 1 minus progress, the leaving one by minus progress while
// its opacity falls: at 0.25 it is 0.75.
TEST_F(OnboardingStateTest, TheNewPageComesInFromTheTrailingEdgeAndTheOldLeavesTowardTheLeading) {
    OnboardingState& t = make();
    // No page is leaving before the first move, marked by -1, which matches no page index.
    EXPECT_EQ(t.leavingPage(), -1);
    EXPECT_EQ(OnboardingState::pageOpacity(0, t.page(), t.leavingPage(), t.transition()->value()), 1);
    EXPECT_EQ(OnboardingState::pageOpacity(1, t.page(), t.leavingPage(), t.transition()->value()), 0);
    t.skipAI();
    EXPECT_EQ(t.page(), 2);
    EXPECT_EQ(t.leavingPage(), 0);
    // Still 0 because the fake clock has not moved since the skip.
    EXPECT_EQ(t.transition()->value(), 0);
    EXPECT_EQ(t.transition()->lastAnimation(), OB::springAnimation());
    EXPECT_EQ(OnboardingState::pageShift(2, 2, 0, 0), 1);  // one page width to the trailing side
    EXPECT_EQ(OnboardingState::pageShift(0, 2, 0, 0.5), -0.5);
    EXPECT_EQ(OnboardingState::pageOpacity(0, 2, 0, 0.25), 0.75);
    EXPECT_EQ(OnboardingState::pageShift(1, 2, 0, 0.5), 0);  // neither shown nor leaving
    EXPECT_EQ(OnboardingState::pageOpacity(1, 2, 0, 0.5), 0);
    // Going back moves the same way: in from the trailing edge.
    t.back();
    EXPECT_EQ(t.leavingPage(), 2);
    EXPECT_EQ(OnboardingState::pageShift(1, 1, 2, 0), 1);
    EXPECT_EQ(OnboardingState::pageOpacity(1, 1, 2, 1.04), 1);  // a spring's overshoot stays opaque
}

TEST_F(OnboardingStateTest, ThePromptForEachPathAndTabIsTheBuildersTextForTheFolderSetNow) {
    // Spaces, umlauts and Japanese characters in the path show that the folder reaches the prompt
    // unaltered.
    const QString folder = test::testHome() + QStringLiteral("/Briefs of Zoë/日報 ünd Ärger");
    useFolder(folder);
    OnboardingState& t = make();
    struct Case {
        Path path;
        int tab;
        QString (*build)(const QString&);
        const char* label;
    };
    // The first row picks tab 1 on a path without tabs, and must still give the delivery block.
    // The last row returns to that path after the evening task, which is also the state the folder
    // change below starts from.
    const std::array<Case, 4> cases{{
        {Path::haveBrief, 1, Onboarding::deliveryBlock, "Copy Delivery Block"},
        {Path::needBrief, 0, Onboarding::morningTaskPrompt, "Copy Morning Task"},
        {Path::needBrief, 1, Onboarding::eveningTaskPrompt, "Copy Evening Task"},
        {Path::haveBrief, 0, Onboarding::deliveryBlock, "Copy Delivery Block"},
    }};
    for (const Case& c : cases) {
        t.selectPath(c.path);
        t.selectBriefTab(c.tab);
        EXPECT_EQ(t.showsBriefTabs(), c.path == Path::needBrief);
        EXPECT_EQ(t.currentPrompt(), c.build(folder)) << c.label;
        EXPECT_TRUE(t.currentPrompt().contains(folder + u'/')) << c.label;
        EXPECT_EQ(t.copyFeedback()->label(), QString::fromUtf8(c.label));
        t.copyPrompt();
        EXPECT_EQ(clipboard.text(), c.build(folder)) << c.label;
        // Lets the copied confirmation run out, otherwise the next row would read it in place of
        // its own button label.
        runtime.advance(2);
    }
    // A folder chosen while the tour is open: the next read and the next copy name it.
    int changes = 0;
    // Connected after the loop, so only the folder change is counted and not the path and tab
    // choices.
    QObject::connect(&t, &OnboardingState::promptChanged, [&] { ++changes; });
    const QString other = test::testHome() + QStringLiteral("/elsewhere");
    useFolder(other);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t.currentPrompt(), Onboarding::deliveryBlock(other));
    t.copyPrompt();
    EXPECT_EQ(clipboard.text(), Onboarding::deliveryBlock(other));
}

TEST_F(OnboardingStateTest, TheTasksKeepTheirTabAcrossPathChangesAndTheConfirmationAcrossPills) {
    OnboardingState& t = make();
    t.selectPath(Path::needBrief);
    t.selectBriefTab(1);
    t.copyPrompt();
    t.selectPath(Path::haveBrief);
    EXPECT_FALSE(t.showsBriefTabs());
    EXPECT_EQ(t.briefTab(), 1);
    // The confirmation belongs to the tour, not to the chosen path, so it hides the new path's
    // label until its two seconds are over.
    EXPECT_EQ(t.copyFeedback()->label(), QStringLiteral("Copied \u2713"));
    runtime.advance(2);
    EXPECT_EQ(t.copyFeedback()->label(), QStringLiteral("Copy Delivery Block"));
    t.selectPath(Path::needBrief);
    EXPECT_EQ(t.briefTab(), 1);
    EXPECT_EQ(t.copyFeedback()->label(), QStringLiteral("Copy Evening Task"));
}

// The second copy, at 1 s, reaches the clipboard but does not extend the confirmation. It still
// shows at 1.999 s and is gone at 2 s.
TEST_F(OnboardingStateTest, TwoCopiesASecondApartConfirmUntilTwoSecondsAfterTheFirst) {
    OnboardingState& t = make();
    t.copyPrompt();
    runtime.advance(1);
    t.copyPrompt();
    runtime.advance(0.999);
    EXPECT_TRUE(t.copyFeedback()->copied());
    runtime.advance(0.001);
    EXPECT_FALSE(t.copyFeedback()->copied());
    EXPECT_EQ(clipboard.copied.size(), 2);
}

TEST_F(OnboardingStateTest, TheCalendarCardShowsEachStatus) {
    struct Case {
        CalendarAuthorizationStatus status;
        const char* title;
        QString text;
        bool button;
        const char* buttonTitle;
    };
    // Denied, restricted and write-only share one row of texts, since each is handled as a
    // refusal. With full access there is no button, and its title is empty.
    const std::array<Case, 5> cases{{
        {CalendarAuthorizationStatus::FullAccess, "Calendar connected", onboardingtexts::calendarConnectedText, false,
         ""},
        {CalendarAuthorizationStatus::Denied, "Show your meetings in the notch", onboardingtexts::calendarDeniedText,
         true, "Open Settings"},
        {CalendarAuthorizationStatus::Restricted, "Show your meetings in the notch",
         onboardingtexts::calendarDeniedText, true, "Open Settings"},
        {CalendarAuthorizationStatus::WriteOnly, "Show your meetings in the notch", onboardingtexts::calendarDeniedText,
         true, "Open Settings"},
        {CalendarAuthorizationStatus::NotDetermined, "Show your meetings in the notch",
         onboardingtexts::calendarUndecidedText, true, "Connect"},
    }};
    for (const Case& c : cases) {
        // Set before the tour is made, because a tour on the intro keeps the status it read at
        // construction.
        calendar.status = c.status;
        OnboardingState& t = make();
        EXPECT_EQ(t.calendarTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(t.calendarText(), c.text);
        EXPECT_EQ(t.showsCalendarButton(), c.button);
        EXPECT_EQ(t.calendarButtonTitle(), QString::fromUtf8(c.buttonTitle));
    }
    EXPECT_EQ(
        onboardingtexts::calendarDeniedText.toUtf8(),
        QByteArray("Access was declined. Enable it in System Settings \xE2\x86\x92 Privacy \xE2\x86\x92 Calendars."));
    EXPECT_EQ(onboardingtexts::addAccountTitle.toUtf8(), QByteArray("Add account\xE2\x80\xA6"));
}

TEST_F(OnboardingStateTest, TheCalendarCardReadsTheStatusAgainEachTimeItComesOnScreen) {
    calendar.status = CalendarAuthorizationStatus::NotDetermined;
    OnboardingState& t = make();
    calendar.status = CalendarAuthorizationStatus::FullAccess;
    t.windowDidShow();  // on the intro the card is not on screen
    // The number is the status the tour last read: 0 for not determined here, 3 below for full
    // access once the skip brings the card on screen.
    EXPECT_EQ(t.calStatus(), 0);
    t.skipAI();
    EXPECT_EQ(t.calStatus(), 3);
    calendar.status = CalendarAuthorizationStatus::Denied;
    t.windowDidShow();
    EXPECT_TRUE(t.calDenied());
}

TEST_F(OnboardingStateTest, ConnectAsksAndOpensTheCalendarSettingsOnlyWhenRefused) {
    calendar.status = CalendarAuthorizationStatus::NotDetermined;
    OnboardingState& t = make();
    t.skipAI();
    t.calendarButtonPressed();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(calendar.requestCount, 1);
    calendar.answerRequests(true);
    // The answer is handled as queued work, so the runtime must run before the tour shows it.
    runtime.runUntilIdle();
    EXPECT_EQ(t.calendarTitle(), QStringLiteral("Calendar connected"));
    EXPECT_TRUE(opener.opened.isEmpty());

    // Starts a second round in the same tour. The card is already on screen, so showing the window
    // again makes it drop the granted status.
    calendar.status = CalendarAuthorizationStatus::NotDetermined;
    t.windowDidShow();
    t.calendarButtonPressed();
    calendar.answerRequests(false);
    runtime.runUntilIdle();
    EXPECT_TRUE(t.calDenied());
    ASSERT_EQ(opener.opened.size(), 1);
    // A refusal opens the settings at once, with no second press, and the target is the calendars
    // folder.
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(calendarsFolder));

    // Already refused: straight to the settings, without asking or activating.
    t.calendarButtonPressed();
    // Both counts stay at 2, one for each earlier round, while the opened list grows from 1 to 2.
    EXPECT_EQ(calendar.requestCount, 2);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST_F(OnboardingStateTest, TheCalendarSettingsAndAddAccountOpenTheCalendarsFolder) {
    OnboardingState& t = make();
    // Both panes lead to the same folder, so the two buttons behave alike.
    EXPECT_EQ(t.settingsTarget(onboardingtexts::calendarPrivacyPane), QUrl::fromLocalFile(calendarsFolder));
    EXPECT_EQ(t.settingsTarget(onboardingtexts::internetAccountsPane), QUrl::fromLocalFile(calendarsFolder));
    t.addAccount();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(calendarsFolder));
    // Made when missing, so the file manager has a place to show.
    EXPECT_TRUE(QFileInfo(calendarsFolder).isDir());
}

TEST_F(OnboardingStateTest, TheFixedTextsReadAsWritten) {
    EXPECT_EQ(OnboardingState::introTitle(), QStringLiteral("Your AI's briefs\nlive in the notch now."));
    const auto& intro = OnboardingState::introBulletList();
    EXPECT_EQ(intro[0].emoji.toUtf8(), QByteArray("\xF0\x9F\x96\xB1\xEF\xB8\x8F"));
    EXPECT_EQ(OnboardingState::connectedBulletList()[1].emoji.toUtf8(), QByteArray("\xE2\x9A\x99\xEF\xB8\x8F"));
    EXPECT_EQ(intro[3].text,
              QStringLiteral("Every swipe lands in feedback.json. Tomorrow's brief reads it and gets smarter."));
    EXPECT_EQ(onboardingtexts::calendarConnectedText.toUtf8(),
              QByteArray("Your next meeting and its Join button are live \xE2\x80\x94 no AI needed."));
}
