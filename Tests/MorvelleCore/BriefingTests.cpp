#include "Foundation/Dates.h"
#include "Foundation/Text.h"
#include "MorvelleCore/Briefs/Briefing.h"
#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>
#include <QTimeZone>

#include <ostream>

namespace morvelle {

// GoogleTest finds this by argument-dependent lookup, which searches the namespace of the type.
// Inside the unnamed namespace below it would not be found and failures would print raw bytes.
void PrintTo(const BriefingActionItem& a, std::ostream* os) {
    *os << "{" << a.text.toStdString() << ", " << (a.tag ? a.tag->toStdString() : "none") << ", "
        << (a.done ? "done" : "open") << "}";
}

namespace {

// Builds the value without the parser, so a heading on the first line stays in the markdown and
// opens a section instead of becoming the title.
Briefing brief(const QString& markdown) {
    return Briefing{QStringLiteral("2025-06-02.md"), 0, QStringLiteral("T"), markdown};
}

// The default name carries a valid day, so the fallback 42 shows up as the date only when a test
// passes another name.
std::optional<Briefing> parse(const QByteArray& bytes, const QString& name = QStringLiteral("2025-06-02.md")) {
    return detail::parseBriefContent(name, bytes, 42);
}

// Expected dates are given in UTC while the code under test works in local time. Midnight in
// Berlin is therefore 22:00 of the day before in summer and 23:00 in winter.
Instant utc(int y, int mo, int d, int h = 0, int mi = 0) {
    return instantFromUnix(
        static_cast<double>(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()));
}

// A section as title, intro and its bullets' markdown.
struct SectionShape {
    QString title;
    QString intro;
    QStringList items;
    // Compares the strings unit by unit, which is stricter than the equality of the records
    // themselves: a composed and a decomposed é differ here.
    bool operator==(const SectionShape&) const = default;
};

// Stays in the unnamed namespace because its type lives there, and lookup follows the type.
void PrintTo(const SectionShape& s, std::ostream* os) {
    *os << "{\"" << s.title.toStdString() << "\", \"" << s.intro.toStdString() << "\", ["
        << s.items.join("|").toStdString() << "]}";
}

// Leaves out the section ids and reduces each item to its markdown, so that a table row can be
// written as plain strings. Ids have a test of their own.
QList<SectionShape> shapes(const Briefing& b) {
    QList<SectionShape> out;
    for (const BriefingSection& s : b.sections()) {
        QStringList items;
        for (const BriefingItem& i : s.items) items.append(i.markdown);
        out.append({s.title, s.intro, items});
    }
    return out;
}

class BriefingTest : public ::testing::Test {
protected:
    // English (US) fixes the language of day names and the collation used for hidden titles,
    // whatever the machine is set to.
    void SetUp() override { text::setCurrentLocaleOverride(QStringLiteral("en_US")); }
    void TearDown() override { text::setCurrentLocaleOverride({}); }
    // As a member it is in force before SetUp and until after TearDown. A second ScopedTimeZone
    // inside a test is destroyed first, so the zones unwind in the right order.
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
};

// ---- the brief file: title rule and body

TEST_F(BriefingTest, TitleRuleTakesTheFirstNonBlankLineWhenItStartsWithAHash) {
    struct Case {
        const char* content;
        const char* title;
        const char* markdown;
    };
    // Leading blank lines and indentation are skipped, the run of hashes is dropped and the rest
    // trimmed. A lone "#" gives an empty title, not the default one. When the first non-blank line
    // has no hash, the default title is used and that line stays in the body, as in "Hello\n#
    // Later".
    const Case cases[] = {
        {"", "Morning Briefing", ""},
        {"# Daily", "Daily", ""},
        {"#", "", ""},
        {"\n  \n  ### \xF0\x9F\x93\x85 Schedule\n- a", "\xF0\x9F\x93\x85 Schedule", "- a"},
        {"Hello\n# Later", "Morning Briefing", "Hello\n# Later"},
        {"##  Spaced  title  \n\nbody", "Spaced  title", "body"},
        {"\t#### Deep\n", "Deep", ""},
        {"#No space\nx", "No space", "x"},
        {"# T\r\n\r\nbody\r\n", "T", "body"},
        {"# T\n\n\n  body\n\n", "T", "body"},
        // One byte-order mark is dropped before the title rule; a second one is text.
        {"\xEF\xBB\xBF# Title\nbody", "Title", "body"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF# Title", "Morning Briefing", "\xEF\xBB\xBF# Title"},
        // A "#" carrying a combining mark is another character.
        {"#\xCC\x81 x", "Morning Briefing", "#\xCC\x81 x"},
        {"##\xCC\x81 x", "#\xCC\x81 x", ""},
    };
    for (const Case& c : cases) {
        // The content converts to a QByteArray up to its first zero byte, which suits these rows
        // since none contains one.
        const std::optional<Briefing> b = parse(c.content);
        // Has to be fatal, because the checks below dereference the result.
        ASSERT_TRUE(b) << c.content;
        // decodeUtf8 keeps a byte-order mark that QString::fromUtf8 would drop.
        EXPECT_EQ(b->title, *text::decodeUtf8(c.title)) << c.content;
        EXPECT_EQ(b->markdown, *text::decodeUtf8(c.markdown)) << c.content;
        EXPECT_EQ(b->id, u"2025-06-02.md");
    }
}

TEST_F(BriefingTest, AFileThatIsNotUtf8GivesNoBrief) {
    // In turn: a byte that UTF-8 does not use, an overlong form, an encoded surrogate, a sequence
    // cut short and stray continuation bytes. One bad sequence refuses the whole content, even
    // after a good title line.
    for (const QByteArray& bytes : {QByteArray("\xFF"), QByteArray("ok \xC0\xAF"), QByteArray("\xED\xA0\x80"),
                                    QByteArray("cut \xE2\x82"), QByteArray("# T\n\x80\x80")})
        EXPECT_FALSE(parse(bytes)) << bytes.toHex().toStdString();
    // The length is passed because the text holds a zero byte: four characters, the zero and seven
    // more make 12. Zero is valid UTF-8 and must not end or refuse the brief.
    EXPECT_TRUE(parse(QByteArray("nul \0 inside", 12)));
}

TEST_F(BriefingTest, TheDateComesFromTheNameElseTheFallback) {
    EXPECT_EQ(parse("x", QStringLiteral("2025-06-02.md"))->date, utc(2025, 6, 1, 22));
    EXPECT_EQ(parse("x", QStringLiteral("notes.md"))->date, 42);
    // The name has the shape of a day but February has no 30th, so it falls back just like a name
    // without digits.
    EXPECT_EQ(parse("x", QStringLiteral("2025-02-30.md"))->date, 42);
}

TEST_F(BriefingTest, DateFromNameIsStrictLocalMidnight) {
    struct Case {
        const char* name;
        std::optional<Instant> date;
    };
    // In 12025-06-02 the match begins at the second digit, so the day is still found. Leap years
    // decide the 29th of February: 2024 has one and 2025 does not. Digits of other scripts count
    // as digits, and there is no year 0.
    const Case cases[] = {
        {"2025-06-02", utc(2025, 6, 1, 22)},
        {"x-2025-01-01-y", utc(2024, 12, 31, 23)},
        {"12025-06-02", utc(2025, 6, 1, 22)},
        {"2024-02-29", utc(2024, 2, 28, 23)},
        {"\xD9\xA2\xD9\xA0\xD9\xA2\xD9\xA5-\xD9\xA0\xD9\xA6-\xD9\xA0\xD9\xA2", utc(2025, 6, 1, 22)},
        {"2025-02-29", std::nullopt},
        {"2025-02-30", std::nullopt},
        {"2025-13-01", std::nullopt},
        {"2025-00-10", std::nullopt},
        {"2025-06-00", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2025-6-02", std::nullopt},
        {"notes", std::nullopt},
        // Only the first match counts.
        {"2025-02-30 2025-06-02", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::briefDateFromName(QString::fromUtf8(c.name)), c.date) << c.name;
}

TEST_F(BriefingTest, ADayWhoseMidnightDoesNotExistStartsAtItsFirstInstant) {
    // Clocks in São Paulo jumped from 00:00 to 01:00 on 2018-11-04.
    dates::ScopedTimeZone saoPaulo(QStringLiteral("America/Sao_Paulo"));
    // The skipped midnight would have been 00:00 at UTC-3. The day begins at 01:00 at UTC-2
    // instead, which is the same instant, 03:00 UTC. The next midnight is already on summer time
    // and so comes at 02:00 UTC.
    EXPECT_EQ(detail::briefDateFromName(QStringLiteral("2018-11-04")), utc(2018, 11, 4, 3));
    EXPECT_EQ(detail::briefDateFromName(QStringLiteral("2018-11-05")), utc(2018, 11, 5, 2));
}

// ---- sections

TEST_F(BriefingTest, SectionsFollowHeadingsBoldLinesAndTheHideFilter) {
    struct Case {
        const char* markdown;
        QList<SectionShape> sections;
    };
    // With two stars on each side this makes exactly 80 characters, the longest line that can
    // still be a bold heading.
    const QString longInner(76, u'x');
    // Text before the first heading goes to a section called Overview, and a section with neither
    // intro nor items is dropped. The bold-line rule comes before the bullet rule, which is why "-
    // **Launch moved to Friday**" opens a section. After a bullet, a line that is no bullet is
    // joined to it with one space; a checkbox line counts as such, giving "already - [ ] box 1.
    // num". For WRK only the letters of the title count: "W.R.K." and "wrk2" are hidden, "wrk
    // list" is not.
    const Case cases[] = {
        {"", {}},
        {"  \n\t\n", {}},
        {"Intro text\n### A\n- x", {{"Overview", "Intro text", {}}, {"A", "", {"x"}}}},
        {"  \n### A\n- x", {{"A", "", {"x"}}}},
        {"### \n- x", {{"Overview", "###", {"x"}}}},
        {"###  Deals\n- x", {{"Deals", "", {"x"}}}},
        {"#### Deep\n- x\n## Two\n- y", {{"Deep", "", {"x"}}, {"Two", "", {"y"}}}},
        {"##### Five\n#Tight\n- x", {{"Overview", "##### Five\n#Tight", {"x"}}}},
        {"----\n***\n---\ntext", {{"Overview", "----\n***\ntext", {}}}},
        {"### A\n### B\n- x", {{"B", "", {"x"}}}},
        {"### A\n\n   \n### B\n- x", {{"B", "", {"x"}}}},
        {"line1\n\nline2\n- x", {{"Overview", "line1\n\nline2", {"x"}}}},
        // Bold lines.
        {"**Important**\nbody", {{"Important", "body", {}}}},
        {"**a**\nbody", {{"a", "body", {}}}},
        {"**A** and **B**\nbody", {{"Overview", "**A** and **B**\nbody", {}}}},
        {"\xF0\x9F\x94\xA5 **Hot topics**:\n- x", {{"\xF0\x9F\x94\xA5 Hot topics", "", {"x"}}}},
        {"- **Launch moved to Friday**\n- x", {{"- Launch moved to Friday", "", {"x"}}}},
        {"1. **Plan**\n- x", {{"Overview", "1. **Plan**", {"x"}}}},
        {"# **Plan**\n- x", {{"# Plan", "", {"x"}}}},
        {"> **Quote**\n- x", {{"> Quote", "", {"x"}}}},
        {"### **Deals**\n- x", {{"**Deals**", "", {"x"}}}},
        {"**  **\nbody", {{"Overview", "**  **\nbody", {}}}},
        {"** \xF0\x9F\x8E\x89 **\nbody", {{"\xF0\x9F\x8E\x89", "body", {}}}},
        // Bullets and continuation lines.
        {"- a\n  more detail\n\n- b", {{"Overview", "", {"a more detail", "b"}}}},
        {"  - indented\n- top", {{"Overview", "", {"indented", "top"}}}},
        {"\xE2\x80\xA2 already\n- [ ] box\n1. num", {{"Overview", "", {"already - [ ] box 1. num"}}}},
        {"* star\n+ plus", {{"Overview", "* star\n+ plus", {}}}},
        {"- [ ] box first\n- a", {{"Overview", "- [ ] box first", {"a"}}}},
        {"- a\n- a", {{"Overview", "", {"a", "a"}}}},
        {"-  two spaces", {{"Overview", "", {" two spaces"}}}},
        // Hidden sections.
        {"### \xE2\x9C\x85 Action Items\n- [ ] t\n### \xF0\x9F\x92\xBC WRK\n- [ ] u\n"
         "### \xF0\x9F\x8F\xA0 PRSNL:\n- [ ] v\n### Work\n- w",
         {{"Work", "", {"w"}}}},
        {"### My ACTION ITEMS today\n- x\n### W.R.K.\n- y\n### wrk2\n- z\n### wrk list\n- w",
         {{"wrk list", "", {"w"}}}},
        // After U+0600 (a prepended mark) a letter is not the first scalar of its character.
        {"### \xD8\x80"
         "a\xD8\x80"
         "b\xD8\x80"
         "c wrk\n- x\n\xD8\x80"
         "a **Bold**\n- y",
         {{"\xD8\x80"
           "a Bold",
           "",
           {"y"}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(shapes(brief(QString::fromUtf8(c.markdown))), c.sections) << c.markdown;

    // A bold line of at most 80 characters opens a section; one more is body text.
    const QString stars = QStringLiteral("**");
    EXPECT_EQ(shapes(brief(stars + longInner + stars + QStringLiteral("\nbody"))),
              (QList<SectionShape>{{longInner, "body", {}}}));
    // One more x makes 81 characters, so the line stays in the intro with its stars.
    EXPECT_EQ(shapes(brief(stars + longInner + QStringLiteral("x**\nbody"))),
              (QList<SectionShape>{{"Overview", stars + longInner + QStringLiteral("x**\nbody"), {}}}));
}

// The hidden section and the empty one use up no number: A gets 0 and B gets 1, although two
// headings stand between them.
TEST_F(BriefingTest, SectionIdsCountOnlyShownSections) {
    const QList<BriefingSection> sections =
        brief(QStringLiteral("### A\n- a\n### Action items\n- [ ] t\n### Empty\n### B\n- b")).sections();
    // Fatal, since the lines below index into the list.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].id, 0);
    EXPECT_EQ(sections[0].title, u"A");
    EXPECT_EQ(sections[1].id, 1);
    EXPECT_EQ(sections[1].title, u"B");
}

TEST_F(BriefingTest, ActionItemsHideTheirSectionInThePosixLocaleToo) {
    // ICU's default locale without LANG: collation there tells case apart at the primary level.
    text::setCurrentLocaleOverride(QStringLiteral("en_US_POSIX"));
    EXPECT_TRUE(brief(QStringLiteral("### Action Items\n- [ ] t")).sections().isEmpty());
}

// A carriage return and the line feed after it each end a line, so CRLF text has an empty line
// after every real one. Titles and bullets skip empty lines and come out the same; an intro keeps
// those between its own lines.
TEST_F(BriefingTest, CrLfFilesParseLikeLfFilesButIntrosKeepTheEmptyLines) {
    const QByteArray lf =
        "# Title\nIntro one\nIntro two\n### A\n- first\n  more\n- [x] WRK done it\n**Bold**\n- second\n";
    // Deriving the second input from the first guarantees that they differ in nothing but their
    // line ends.
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const Briefing a = *parse(lf), b = *parse(crlf);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.actionItems(), b.actionItems());
    const QList<BriefingSection> sa = a.sections(), sb = b.sections();
    ASSERT_EQ(sa.size(), sb.size());
    // Intros are left out of the loop because they are meant to differ; the two checks below it
    // state how.
    for (qsizetype i = 0; i < sa.size(); ++i) {
        EXPECT_EQ(sa[i].title, sb[i].title);
        EXPECT_EQ(sa[i].items, sb[i].items);
    }
    EXPECT_EQ(sa[0].intro, u"Intro one\nIntro two");
    EXPECT_EQ(sb[0].intro, u"Intro one\n\nIntro two");
}

// ---- action items

TEST_F(BriefingTest, ActionItemsReadCheckboxLinesWithTheirTags) {
    struct Case {
        const char* line;
        std::optional<BriefingActionItem> item;
    };
    // Wraps the expected values in an optional so that a row can also say "no item" with nullopt.
    const auto item = [](const char* text, std::optional<QString> tag, bool done) {
        return std::optional<BriefingActionItem>(BriefingActionItem{QString::fromUtf8(text), tag, done});
    };
    const QString wrk = QStringLiteral("WRK"), prsnl = QStringLiteral("PRSNL");
    // The dash before the box is optional but no other bullet sign is accepted, and the first "]"
    // closes the box. A tag needs text after it: "WRK" alone remains plain text, and in "wrk: fix"
    // the colon stops the word from being a tag. The house alone means PRSNL, but a tag word after
    // it wins, so the house followed by "WRK mixed" is tagged WRK. An emoji with nothing behind it
    // leaves no item.
    const Case cases[] = {
        {"- [x] \xF0\x9F\x92\xBC WRK Send invoice", item("Send invoice", wrk, true)},
        {"- [ ] wrk: fix", item("wrk: fix", std::nullopt, false)},
        {"- [ ] \xF0\x9F\x8F\xA0", std::nullopt},
        {"- [ ] \xF0\x9F\x8F\xA0 Call mum", item("Call mum", prsnl, false)},
        {"- [ ] \xF0\x9F\x8F\xA0 WRK mixed", item("mixed", wrk, false)},
        {"- [ ] prsnl groceries", item("groceries", prsnl, false)},
        {"- [ ] WRK", item("WRK", std::nullopt, false)},
        {"- [ ] \xF0\x9F\x92\xBC", std::nullopt},
        {"[X] Upper", item("Upper", std::nullopt, true)},
        {"[ x ] spaced", item("spaced", std::nullopt, true)},
        {"[] empty", item("empty", std::nullopt, false)},
        {"  -  [ ]   padded  ", item("padded", std::nullopt, false)},
        {"\xE2\x80\xA2 [ ] not a dash", std::nullopt},
        {"- [-] dash", std::nullopt},
        {"[link](http://x)", std::nullopt},
        {"- [ ]", std::nullopt},
        {"- [ x", std::nullopt},
        {"x [ ] not", std::nullopt},
        {"- [ ] a ] b", item("a ] b", std::nullopt, false)},
    };
    for (const Case& c : cases) {
        const QList<BriefingActionItem> items = brief(QString::fromUtf8(c.line)).actionItems();
        if (c.item) {
            // Has to hold before items[0] is read.
            ASSERT_EQ(items.size(), 1) << c.line;
            EXPECT_EQ(items[0], *c.item) << c.line;
        } else {
            EXPECT_TRUE(items.isEmpty()) << c.line;
        }
    }
}

// Action items are taken from the raw lines and not from sections(), so hiding a section does not
// lose its tasks. Order follows the text, and indentation makes no difference.
TEST_F(BriefingTest, ActionItemsComeFromEveryLineHiddenSectionsIncluded) {
    const Briefing b =
        brief(QStringLiteral("- [ ] top\n### Action Items\n- [ ] hidden\n### A\n- bullet\n  - [x] nested"));
    QStringList texts;
    for (const BriefingActionItem& a : b.actionItems()) texts.append(a.text);
    EXPECT_EQ(texts, (QStringList{"top", "hidden", "nested"}));
}

// ---- item keys and todo texts

TEST_F(BriefingTest, ItemKeyKeepsLowercasedAlphanumericRuns) {
    struct Case {
        QString text;
        QString key;
    };
    // Marks count as part of a run and are not composed, so the decomposed é stays two scalars.
    // Lowercasing looks at the context: the last sigma of a word gets its final form. In the last
    // row the mark survives as a run of its own and then sits on the joining "-", which makes that
    // the 100th character. Some literals are split because a hex escape would swallow a following
    // e or b.
    const Case cases[] = {
        {QString::fromUtf8("**Fix** the Q3 budget \xE2\x80\x94 today!"), "fix-the-q3-budget-today"},
        {"[Doc](page-2)", "doc-page-2"},
        {"!!! --- ...", ""},
        {"", ""},
        {QString::fromUtf8("\xF0\x9F\x94\xA5 Hot"), "hot"},
        {QString::fromUtf8("Caf\xC3\xA9 Stra\xC3\x9F"
                           "e"),
         QString::fromUtf8("caf\xC3\xA9-stra\xC3\x9F"
                           "e")},
        {QString::fromUtf8("Cafe\xCC\x81!"), QString::fromUtf8("cafe\xCC\x81")},
        {QString::fromUtf8("\xCE\xA3\xCE\x91\xCE\xA3 x"), QString::fromUtf8("\xCF\x83\xCE\xB1\xCF\x82-x")},
        {QString(150, u'a'), QString(100, u'a')},
        // A mark after the 100th letter belongs to it.
        {QString(100, u'a') + QStringLiteral("\u0301bc"), QString(100, u'a') + QStringLiteral("\u0301")},
        {QString(99, u'a') + QStringLiteral(" \u0301"), QString(99, u'a') + QStringLiteral("-\u0301")},
    };
    for (const Case& c : cases) EXPECT_EQ(BriefingItem::key(c.text), c.key) << c.text.toStdString();

    // The id is the key of the text, so case, punctuation and spacing do not change it.
    EXPECT_EQ(BriefingItem(QStringLiteral("Fix the budget!")).id, BriefingItem(QStringLiteral("fix   the budget")).id);
    // 150 e + U+0301: the cut counts characters, not UTF-16 units.
    QString accented;
    for (int i = 0; i < 150; ++i) accented += QStringLiteral("e\u0301");
    EXPECT_EQ(text::graphemeCount(BriefingItem::key(accented)), 100);
    // 100 characters of two units each. A cut by units would have kept only 50 of them.
    EXPECT_EQ(BriefingItem::key(accented).size(), 200);
}

TEST_F(BriefingTest, ItemKeyMatchesItsDefinitionForEveryScalar) {
    // The key's one-pass lowering against the rule word for word: lowercase the whole text,
    // split at every non-alphanumeric scalar, join with "-", cut to 100 characters.
    const auto reference = [](const QString& s) {
        // The cut comes last, after joining, so the hyphens count towards the 100 characters.
        return text::graphemePrefix(text::alphanumericRuns(text::lowercased(s)).join(u'-'), 100);
    };
    // Twenty scalars per text, each between letters, so no key reaches the cut.
    for (char32_t first = 0x80; first < 0x20000; first += 20) {
        // Each scalar adds at most about four characters to the key (a, the scalar, b and a
        // hyphen), so twenty of them give around 80 and stay below the cut.
        QString s;
        // Surrogate values are left out because they are not scalars and have no valid text form.
        for (char32_t c = first; c < first + 20; ++c)
            if (c < 0xD800 || c >= 0xE000) s += u'A' + QString::fromUcs4(&c, 1) + QStringLiteral("b ");
        // Stops at the first differing group and prints its first scalar in hex. The cast is
        // needed because streams do not accept char32_t.
        ASSERT_EQ(BriefingItem::key(s), reference(s)) << std::hex << static_cast<uint32_t>(first);
    }
    // Chosen for what lowercasing and splitting do with neighbours: sigma depends on the letters
    // around it, U+0130 becomes two scalars, U+212A becomes a plain k, and a mark attaches to
    // whatever precedes it.
    const char32_t alphabet[] = {'A',   'z',   '7',  ' ',    '-',     0x130,  0x3A3,
                                 0x3C3, 0x301, 0xDF, 0x212A, 0x1F525, 0x2014, 0x1D7CE};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(11);
    for (int round = 0; round < 500; ++round) {
        QString s;
        // Lengths run from 0 to 139, so the empty text and texts beyond the cut can both occur,
        // which the loop above leaves out.
        const int length = static_cast<int>(random.bounded(140));
        for (int i = 0; i < length; ++i)
            s += QString::fromUcs4(&alphabet[random.bounded(static_cast<int>(std::size(alphabet)))], 1);
        ASSERT_EQ(BriefingItem::key(s), reference(s)) << s.toStdString();
    }
}

TEST_F(BriefingTest, SuggestedTodoTextPrefersALongBoldPhrase) {
    struct Case {
        QString markdown;
        QString todo;
    };
    // A bold phrase is used alone if it is long enough; "x" is not, so the marks are removed and
    // the text kept. Otherwise the text is cut at the first dash with a space on both sides, which
    // a dash at the very start does not have. From "***" one pair of stars is removed and one star
    // stays. The result is trimmed and limited to 100 characters.
    const Case cases[] = {
        {"**Review the budget** for Q3", "Review the budget"},
        {QString::fromUtf8("**Ship it** \xE2\x80\x94 notes due"), "Ship it"},
        {QString::fromUtf8("Plain text \xE2\x80\x94 with dash \xE2\x80\x94 twice"), "Plain text"},
        {"`code` and **x** stuff", "code and x stuff"},
        {"**  spaced bold text  ** tail", "spaced bold text"},
        {"***", "*"},
        // The first match of the pattern is "** then **": too short, so the fallback decides.
        {"**a*b** then **long enough phrase**", "a*b then long enough phrase"},
        {QString::fromUtf8("\xE2\x80\x94 leading dash"), QString::fromUtf8("\xE2\x80\x94 leading dash")},
        {"", ""},
        {QString(150, u'z'), QString(100, u'z')},
        {"  padded  ", "padded"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BriefingItem(c.markdown).suggestedTodoText(), c.todo) << c.markdown.toStdString();
}

TEST_F(BriefingTest, LongRunsOfMarkedCharactersParseInOnePass) {
    // "]" and "*" carrying combining marks are never whole characters; every search for them
    // once asked the break iterator afresh, which rescanned the line from its start.
    const auto repeated = [](const char* piece, int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i) out += piece;
        return out;
    };
    // The inputs are a box that is never closed, a bold line far over the limit, a single x
    // carrying 400000 marks, and dashes that do not count as dashes because of their marks.
    const QByteArray inputs[] = {
        "- [" + repeated("]\xCC\x81", 200000),
        "**" + repeated("*\xCC\x81", 200000) + "**",
        "- x" + repeated("\xCC\x81", 400000) + "**",
        repeated(" \xE2\x80\x94\xCC\x81", 200000),
    };
    for (const QByteArray& input : inputs) {
        // No time is measured. A search that rescans the line for each candidate would show as a
        // test that hardly finishes, while the checks below only confirm the results.
        const Briefing b = *parse(input);
        EXPECT_LE(b.sections().size(), 1);
        EXPECT_TRUE(b.actionItems().isEmpty());
        EXPECT_LE(text::graphemeCount(BriefingItem(b.markdown).suggestedTodoText()), 100);
    }
}

// ---- values

TEST_F(BriefingTest, RecordsCompareByCanonicalEquivalenceAndHashAlike) {
    const QString nfc = QString::fromUtf8("Caf\xC3\xA9"), nfd = QString::fromUtf8("Cafe\xCC\x81");
    const Briefing a{QStringLiteral("x.md"), 5, nfc, nfc}, b{QStringLiteral("x.md"), 5, nfd, nfd};
    EXPECT_EQ(a, b);
    // Values that compare equal must hash alike, or a hash container would keep both spellings as
    // separate entries.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, (Briefing{QStringLiteral("x.md"), 6, nfc, nfc}));
    EXPECT_NE(a, (Briefing{QStringLiteral("y.md"), 5, nfc, nfc}));

    EXPECT_EQ(BriefingItem(nfc), BriefingItem(nfd));
    EXPECT_EQ(qHash(BriefingItem(nfc)), qHash(BriefingItem(nfd)));
    // These two share one id but are different items: equality looks at the markdown, not just at
    // the key.
    EXPECT_NE(BriefingItem(QStringLiteral("Fix the budget!")), BriefingItem(QStringLiteral("fix the budget")));
    // A set needs both the hash and the equality to agree before it merges the two spellings.
    EXPECT_EQ(QSet<BriefingItem>({BriefingItem(nfc), BriefingItem(nfd)}).size(), 1);

    const BriefingSection s1{0, nfc, nfc, {BriefingItem(nfc)}}, s2{0, nfd, nfd, {BriefingItem(nfd)}};
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(qHash(s1), qHash(s2));
    EXPECT_NE(s1, (BriefingSection{1, nfc, nfc, {BriefingItem(nfc)}}));
    // The items take part in the comparison, so two sections with the same heading and intro still
    // differ by their bullets.
    EXPECT_NE(s1, (BriefingSection{0, nfc, nfc, {}}));

    const BriefingActionItem t1{nfc, QStringLiteral("WRK"), false}, t2{nfd, QStringLiteral("WRK"), false};
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(qHash(t1), qHash(t2));
    // A missing tag differs from a present one, and the line below shows the same for the done
    // state.
    EXPECT_NE(t1, (BriefingActionItem{nfc, std::nullopt, false}));
    EXPECT_NE(t1, (BriefingActionItem{nfc, QStringLiteral("WRK"), true}));
}

TEST_F(BriefingTest, DateLabelIsTheLocalDay) {
    // 22:30 UTC is 00:30 of the next day in Berlin.
    const Briefing late{QStringLiteral("x.md"), utc(2025, 6, 1, 22, 30), QStringLiteral("T"), {}};
    EXPECT_EQ(late.dateLabel(), u"Monday 2 June");
    // The same value now gives another label, so the zone is read on each call and not fixed when
    // the brief is built.
    dates::ScopedTimeZone utcZone(QStringLiteral("UTC"));
    EXPECT_EQ(late.dateLabel(), u"Sunday 1 June");
}

}  // namespace
}  // namespace morvelle
