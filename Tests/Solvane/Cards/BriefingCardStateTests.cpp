/*
 * Checks how the briefing card names its header and how it steps through the delivered briefs. The
 * first test is a table over the static title functions: a case gives section titles, the parser
 * turns them into a brief's sections, and the functions pick a recap from those. The other tests
 * drive a live card bound to the fixture's environment: a delivery fills the view model, older()
 * and newer() move its currentIndex, and title and symbol follow that index. Index 0 is the newest
 * brief, so older() counts up and newer() counts down.
 */
#include "Solvane/Cards/BriefingCardState.h"
#include "Solvane/Cards/Recap.h"

#include "Support/CardFixture.h"

using namespace morvelle;

namespace {

// The brief's own title stays "Thursday brief" whatever the sections say, so a header that shows
// it proves that no section was taken for a recap.
std::optional<Briefing> withSections(const QStringList& titles) {
    QString md;
    for (const QString& t : titles) md += QStringLiteral("### ") + t + QStringLiteral("\n- A bullet\n\n");
    return Briefing{QStringLiteral("2026-12-18.md"), 0, QStringLiteral("Thursday brief"), md};
}

struct RecapCase {
    QStringList titles;
    std::optional<QString> recap;
};

}  // namespace

// The match is a plain substring that ignores case: "Theodore's notes" counts because it holds
// "eod", while the accent keeps "Récap" out. The shown title starts at the first letter, so "1.
// Recap" gives "Recap"; a moon followed by digits alone has no letter to start at and falls back
// to "EOD Recap". When two sections match, the first one names the recap.
TEST(BriefingCardRecap, TitleTable) {
    const QString moon = QStringLiteral("\U0001F319");
    const QString vs16 = QStringLiteral("\uFE0F");
    const RecapCase cases[] = {
        {{QStringLiteral("Today"), moon + QStringLiteral(" Evening wrap-up")}, QStringLiteral("Evening wrap-up")},
        {{moon}, QStringLiteral("EOD Recap")},
        {{moon + QStringLiteral(" 2024")}, QStringLiteral("EOD Recap")},
        {{QStringLiteral("Daily Recap")}, QStringLiteral("Daily Recap")},
        {{QStringLiteral("EOD")}, QStringLiteral("EOD")},
        {{QStringLiteral("\u2014 recap")}, QStringLiteral("recap")},
        {{QStringLiteral("1. Recap")}, QStringLiteral("Recap")},
        {{QStringLiteral("Theodore's notes")}, QStringLiteral("Theodore's notes")},
        {{QStringLiteral("RECAP")}, QStringLiteral("RECAP")},
        {{QStringLiteral("R\u00E9cap")}, std::nullopt},
        // The moon with VS16 is another character, so it does not start the title...
        {{moon + vs16 + QStringLiteral(" Evening")}, std::nullopt},
        // ...but a title holding "recap" counts, and loses the emoji before its first letter.
        {{moon + vs16 + QStringLiteral(" Daily recap")}, QStringLiteral("Daily recap")},
        // The parser trims a heading, so a leading space never hides the moon.
        {{QStringLiteral(" ") + moon + QStringLiteral(" Evening")}, QStringLiteral("Evening")},
        {{QStringLiteral("Daily Recap"), moon + QStringLiteral(" Night")}, QStringLiteral("Daily Recap")},
        {{QStringLiteral("Today"), QStringLiteral("Needs you")}, std::nullopt},
        {{QStringLiteral("\U0001F4C5 5 things: recap \u2014 late")}, QStringLiteral("things: recap \u2014 late")},
    };
    for (const RecapCase& c : cases) {
        const std::optional<Briefing> brief = withSections(c.titles);
        // A lost or merged heading would make the title checks below meaningless, so a wrong
        // section count ends the test here.
        ASSERT_EQ(brief->sections().size(), c.titles.size()) << c.titles.join(u'|').toStdString();
        EXPECT_EQ(BriefingCardState::recapTitle(brief), c.recap) << c.titles.join(u'|').toStdString();
        EXPECT_EQ(BriefingCardState::headerTitle(brief), c.recap.value_or(QStringLiteral("Thursday brief")));
    }
    EXPECT_EQ(BriefingCardState::recapTitle(std::nullopt), std::nullopt);
    // Untrimmed, the title does not start with the moon.
    EXPECT_FALSE(recap::isRecapTitle(QStringLiteral(" ") + moon + QStringLiteral(" Evening")));
    EXPECT_EQ(BriefingCardState::headerTitle(std::nullopt), QStringLiteral("Morning Briefing"));
}

namespace {
struct BriefingCardStateTest : test::CardFixture {
    // The fixture base is built before this class and destroyed after it, so the environment
    // outlives the card that gets the plain pointer.
    BriefingCardStateTest() { card.setEnvironment(environment.get()); }
    BriefingCardState card;
};
}  // namespace

TEST_F(BriefingCardStateTest, WithoutABriefTheHeaderStillShows) {
    EXPECT_EQ(card.title(), QStringLiteral("Morning Briefing"));
    EXPECT_EQ(card.symbolName(), QStringLiteral("sun.max.fill"));
    EXPECT_FALSE(card.recapMode());
    EXPECT_TRUE(card.dateLabel().isEmpty());
    EXPECT_FALSE(card.canGoOlder());
    EXPECT_FALSE(card.canGoNewer());
    // With no briefs there is nothing to step to, so the index must stay at 0 instead of going to
    // 1 or -1.
    card.older();
    card.newer();
    EXPECT_EQ(vm->currentIndex(), 0);
    card.openSettings();
    EXPECT_EQ(settingsShown, 1);
}

TEST_F(BriefingCardStateTest, OlderAndNewerStopAtBothEnds) {
    deliver({brief(QStringLiteral("2026-12-18"), QStringLiteral("Friday"), QStringLiteral("### A\n- x\n"))});
    EXPECT_EQ(card.title(), QStringLiteral("Friday"));
    EXPECT_EQ(card.dateLabel(), QStringLiteral("Friday 18 December"));
    EXPECT_FALSE(card.canGoOlder());
    EXPECT_FALSE(card.canGoNewer());

    // The middle brief has its recap in the second section, so stepping onto it shows that the
    // header looks past the first one.
    deliver({brief(QStringLiteral("2026-12-18"), QStringLiteral("Friday"), QStringLiteral("### A\n- x\n")),
             brief(QStringLiteral("2026-12-17"), QStringLiteral("Thursday"),
                   QStringLiteral("### Today\n- x\n### \U0001F319 Evening wrap-up\n- y\n")),
             brief(QStringLiteral("2026-12-16"), QStringLiteral("Wednesday"), QStringLiteral("### A\n- x\n"))});
    EXPECT_TRUE(card.canGoOlder());
    EXPECT_FALSE(card.canGoNewer());
    card.older();
    EXPECT_EQ(vm->currentIndex(), 1);
    EXPECT_TRUE(card.canGoOlder());
    EXPECT_TRUE(card.canGoNewer());
    // The recap names the header, in the moon's lavender.
    EXPECT_EQ(card.title(), QStringLiteral("Evening wrap-up"));
    EXPECT_TRUE(card.recapMode());
    EXPECT_EQ(card.symbolName(), QStringLiteral("moon.stars.fill"));
    card.older();
    EXPECT_EQ(vm->currentIndex(), 2);
    EXPECT_FALSE(card.canGoOlder());
    // A stale click on the button drawn before this publish cannot pass the oldest brief.
    card.older();
    EXPECT_EQ(vm->currentIndex(), 2);
    // The refused step left nothing behind: one newer() goes straight from 2 to 1.
    card.newer();
    EXPECT_EQ(vm->currentIndex(), 1);

    // Every delivery returns the card to the newest brief, the 20 s re-delivery included.
    world.providers.last()->deliver(vm->briefings());
    // The list is the same and the card stood at index 1, so a return to 0 comes from the delivery
    // itself. Queued work runs out before the index is read.
    runtime.runUntilIdle();
    EXPECT_EQ(vm->currentIndex(), 0);
    EXPECT_EQ(card.title(), QStringLiteral("Friday"));
}
