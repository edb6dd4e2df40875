// The parser against the dialect written out rule by rule (Support/BriefRules): every brief the
// tests and benchmarks have, and lines chosen to sit on the edge of a rule, must read exactly the
// same both ways.
#include "Foundation/Text.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Support/BriefRules.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>

namespace morvelle {
namespace {

namespace files = platform::files;

// The locale override is shared state that outlives a test, so it is cleared after each one; a
// locale set by one test would otherwise decide how the next one matches titles.
class BriefRulesTest : public ::testing::Test {
protected:
    void TearDown() override { text::setCurrentLocaleOverride({}); }
};

// Both readers get the same name, bytes and fallback date 42, so a name without a day still
// compares equal. The ASSERT leaves only this helper, not the calling test, so a loop over files
// goes on to the next file after a failure.
void expectSameReading(const QString& fileName, const QByteArray& bytes) {
    const std::optional<Briefing> parsed = detail::parseBriefContent(fileName, bytes, 42);
    const std::optional<Briefing> expected = rules::parseContent(fileName, bytes, 42);
    ASSERT_EQ(parsed.has_value(), expected.has_value()) << fileName.toStdString();
    // Past the ASSERT both sides agree on having a value, so an empty result here means that both
    // refused the bytes.
    if (!parsed) return;
    EXPECT_EQ(rules::differences(*parsed, *expected), QStringList()) << fileName.toStdString();
}

TEST_F(BriefRulesTest, EveryFixtureBriefReadsAsTheRulesSay) {
    int read = 0;
    for (const QString& folder : {QStringLiteral(MORVELLE_FIXTURES "/briefs"),
                                  QStringLiteral(MORVELLE_FIXTURES "/../../bench/fixtures/briefs")}) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.md")}, QDir::Files)) {
            const std::optional<QByteArray> bytes = files::readAll(folder + u'/' + name);
            ASSERT_TRUE(bytes) << name.toStdString();
            expectSameReading(name, *bytes);
            ++read;
        }
    }
    // A folder that cannot be found lists no files and the loops would pass without comparing
    // anything. This lower bound turns a wrong fixture path into a failure.
    EXPECT_GE(read, 37);
}

// The bold lines built at the end run from 79 to 82 characters: 75 letters and four stars make 79,
// 77 letters, four stars and a colon make 82. The colon thus moves the 76-letter line from 80 to
// 81.
TEST_F(BriefRulesTest, LinesOnTheEdgeOfARuleReadAsTheRulesSay) {
    const char* const bodies[] = {
        // headings and the lines that only look like them
        "### \n###  Deals\n#### Four\n## Two\n# One\n##### Five\n###\tTab\n###\u0301 mark\n- x",
        "**Important**\n**a**\n**A** and **B**\n\U0001F525 **Hot topics**:\n- **Launch moved to Friday**\n1. **No**",
        "**\u0301Mark**\n# **Plan**\n>  **Quote**  \n\u2022 **Dot**\n- y",
        "----\n***\n---\n - --- \n--- x",
        // bullets, continuations and intros
        "Intro line\n\n  indented\n- first\n  more detail\n\n- second\n- [ ] box\n1. numbered\n\u2022 dot\n-  two "
        "spaces",
        "- \u0301mark\n-\u00a0nbsp\n- [\u0301x] mark\n\u2022\u0301 x\n\u3000- ideographic space",
        "line\r\nwith crlf\r\n- bullet\r\n\r\n- next\u2028sep\u2029par\u0085nel\x0b\x0c",
        // hidden sections
        "### \u2705 Action Items\n- a\n### \U0001F4BC WRK\n- b\n### \U0001F3E0 PRSNL:\n- c\n### Work\n- d\n### w r "
        "k\n- e",
        "### ACTION ITEMS\n- f\n### action\u00a0items\n- g\n### Acti\u00f3n Items\n- h\n### \u0130tems action items\n- "
        "i",
        "### act\u0130on \u0130tems\n- j\n### \u017fection action \u017fitems\n- k\n### W\u0301RK\n- l",
        // checkbox lines
        "- [ ] plain\n- [x] done\n- [X] Done\n- [ x ] spaced\n[] bare\n- [-] no\n[link](x)\n- [ ]\n- [ ] \U0001F3E0",
        "- [x] \U0001F4BC WRK Send invoice\n- [ ] wrk: fix\n- [ ] PRSNL call\n- [ ] \U0001F3E0 wrk mixed\n- [ ] prsnl",
        "- [ ] Wrk\u0301 mark\n- [ ] PR\u017fNL long s\n- [ ] \U0001F4BC\ufe0f variation\n- [ ] \u00dfWRK x\n- "
        "[\u0445] cyrillic",
        // keys and todo texts
        "- **Fix** the Q3 budget \u2014 today!\n- Fix the budget!\n- fix   the budget\n- [Doc](page-2)",
        "- \u0130stanbul \u03a3\u039f\u03a3 \u00c9t\u00e9 \ufb01ne\n- \U0001D7CE\U0001D7CF digits\n- "
        "\u1100\u1161\u11a8 hangul",
        "- **Review the budget** for Q3\n- **Ship it** \u2014 notes due\n- `code` **bold** x\n- ***\n- **a*b**",
        "- **\u0600\u0301stars** around\n- word \u2014\u0301 dash\n- \u0600 \u2014 prepend\n- a \u2014 b \u2014 c",
    };
    // EXPECT rather than ASSERT, so one differing body does not hide the others.
    for (const char* body : bodies) EXPECT_EQ(rules::differencesInBody(QString::fromUtf8(body)), QStringList()) << body;

    // Long bullets: keys are cut at 100 characters, marks and all.
    QString letters, marked, mixed;
    // Each string passes the cut in its own way: 150 letters in 150 UTF-16 units, 150 marked
    // letters in 300 units, and runs of twelve letters split by emoji that take two units each.
    for (int i = 0; i < 150; ++i) {
        letters += QChar(u'a' + i % 26);
        marked += QStringLiteral("e\u0301");
        mixed += i % 7 == 0 ? QStringLiteral("\U0001F600 ") : QStringLiteral("ab");
    }
    // In the last bullet the mark joins the 99th letter, so b is the 100th character although it
    // is the 101st UTF-16 unit. A cut by units would lose it.
    for (const QString& bullet :
         {letters, marked, mixed, letters + QStringLiteral("\u0301"), QString(99, u'a') + QStringLiteral("\u0301b")})
        EXPECT_EQ(rules::differencesInBody(QStringLiteral("- ") + bullet), QStringList());
    // Bold lines at the 80-character limit, with and without a trailing colon.
    for (const qsizetype inner : {75, 76, 77})
        for (const QString& end : {QStringLiteral("**"), QStringLiteral("**:")})
            EXPECT_EQ(
                rules::differencesInBody(QStringLiteral("**") + QString(inner, u'x') + end + QStringLiteral("\n- y")),
                QStringList());
}

TEST_F(BriefRulesTest, HiddenTitlesFollowTheLocale) {
    for (const char* locale : {"en_US", "tr_TR", "en_US_POSIX"}) {
        // The override has to be in place before the body is read, because titles are compared
        // during the reading.
        text::setCurrentLocaleOverride(QString::fromLatin1(locale));
        EXPECT_EQ(rules::differencesInBody(QStringLiteral("### ACTION ITEMS\n- a\n### Action \u0130tems\n- b\n"
                                                          "### act\u0131on \u0131tems\n- c")),
                  QStringList())
            << locale;
    }
}

TEST_F(BriefRulesTest, FileNamesGiveTheirDayAsTheRulesSay) {
    // These are stems without the .md ending. They vary the digits around the pattern (20255-06-02
    // holds the four-digit run 0255 before the dash), the script of the digits, and the validity
    // of the first match when a second one follows.
    const char* const names[] = {"2025-06-02",
                                 "brief 2025-06-02 morning",
                                 "2025-13-01",
                                 "2025-02-30 2025-03-01",
                                 "x2025-06-022",
                                 "20255-06-02",
                                 "2025-6-02",
                                 "\u0662\u0660\u0662\u0665-\u0660\u0666-\u0660\u0662",
                                 "\U0001D7D0\U0001D7CE\U0001D7D0\U0001D7D3-\U0001D7CE\U0001D7D4-\U0001D7CE\U0001D7D0",
                                 "",
                                 "2025-06-0",
                                 "2025-06-02\u0301",
                                 "1999-12-31-2000-01-01"};
    for (const char* name : names) {
        const QString stem = QString::fromUtf8(name);
        // Two empty results count as equal. No zone is pinned here, so the test checks agreement
        // between the two readings and not a fixed instant.
        EXPECT_EQ(detail::briefDateFromName(stem), rules::dateFromName(stem)) << name;
    }
}

}  // namespace
}  // namespace morvelle
