/*
 * Checks the inline Markdown parser by turning its runs into a compact notation and comparing that
 * with expected text. Shared tables cover ordinary and hostile input, and the tests here add run
 * merging, odd characters, plain shown text and the rule for openable links. The last test feeds
 * long input of awkward shapes and compares only the text that remains. Marks that form no
 * construct are expected back exactly as written.
 */
#include "Solvane/Cards/InlineMarkdown.h"
#include "Support/InlineMarkdownCases.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <functional>

using namespace morvelle;

namespace {

// The runs in the cases' notation.
QString describe(const QList<InlineRun>& runs) {
    QString out;
    for (const InlineRun& run : runs) {
        // Flags come in the fixed order b, i, s, c, then @ and the address. A strong code run x
        // reads {bc|x}, and a run without style is its bare text.
        QString flags;
        if (run.strong) flags += u'b';
        if (run.emphasis) flags += u'i';
        if (run.strikethrough) flags += u's';
        if (run.code) flags += u'c';
        if (!run.link.isEmpty()) flags += u'@' + run.link;
        QString text = run.text;
        // Brings line breaks to one form. The pair must be replaced first, or its carriage return
        // would turn into a second line feed.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        out += flags.isEmpty() ? text : u'{' + flags + u'|' + text + u'}';
    }
    return out;
}

// A failed parse gets a text of its own, so it cannot pass for input that parsed to nothing.
QString parsed(const QString& markdown) {
    const std::optional<QList<InlineRun>> runs = parseInlineMarkdown(markdown);
    return runs ? describe(*runs) : QStringLiteral("(no parse)");
}

TEST(InlineMarkdown, ShowsInlineMarksAsStylesAndEverythingElseAsWritten) {
    for (const test::InlineMarkdownCase& c : test::kInlineMarkdownCases)
        EXPECT_EQ(parsed(QString::fromUtf8(c.markdown)), QString::fromUtf8(c.shown)) << c.name;
}

TEST(InlineMarkdown, HostileTextStaysTextAndLinksOnlyTheWeb) {
    for (const test::InlineMarkdownCase& c : test::kHostileMarkdownCases)
        EXPECT_EQ(parsed(QString::fromUtf8(c.markdown)), QString::fromUtf8(c.shown)) << c.name;
}

TEST(InlineMarkdown, NeighbouringRunsDifferInStyle) {
    // The address x leaves no link on c, so c has the same style as the text around it. With the
    // escaped star everything up to the code merges into one run, leaving two.
    const QList<InlineRun> runs = *parseInlineMarkdown(u"a \\* b [c](x) `d`");
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, QStringLiteral("a * b c "));
    EXPECT_TRUE(runs[1].code);
}

TEST(InlineMarkdown, OddCharactersNeverBreakIt) {
    const QChar nul(0);
    // A NUL is replaced by U+FFFD, and the marks after it still work.
    EXPECT_EQ(parsed(QStringLiteral("a") + nul + QStringLiteral("**b**")), QStringLiteral("a\uFFFD{b|b}"));
    // A lone surrogate is kept, and does not make a mark flank a word.
    const QString lone = QString(QChar(0xD83D)) + QStringLiteral("*x*") + QChar(0xDC00);
    EXPECT_EQ(parsed(lone), QString(QChar(0xD83D)) + QStringLiteral("{i|x}") + QChar(0xDC00));
    EXPECT_EQ(parsed(QString()), QString());
    // Each is a piece of a construct that never completes, so it must come back unchanged.
    for (const char* s : {"*", "**", "_", "`", "[", "]", "![", "<", "\\", "~", "](", "[](", "<a@", "<ab:"})
        EXPECT_EQ(parsed(QString::fromLatin1(s)), QString::fromLatin1(s)) << s;
    EXPECT_EQ(parsed(QStringLiteral("[]()")), QString());  // an empty link shows nothing
}

TEST(InlineMarkdown, ShownTextIsTheTextWithoutItsMarks) {
    // The outer parentheses are plain text and stay, while the link's own brackets and address go.
    EXPECT_EQ(shownText(*parseInlineMarkdown(u"**Ship** the `build` ([notes](https://e.org))")),
              QStringLiteral("Ship the build (notes)"));
}

TEST(InlineMarkdown, OpenableLinksAreTheWebAndMail) {
    struct Case {
        const char* url;
        bool openable;
    };
    // A web address needs a host, so "https:" and "https:/path-only" fail, and a mail address
    // needs something after its scheme. QUrl lower-cases schemes, so HTTPS passes. Addresses
    // without a scheme are refused, even when they name a host.
    for (const Case& c :
         {Case{"https://example.org/x", true}, Case{"http://example.org", true}, Case{"HTTPS://EXAMPLE.ORG", true},
          Case{"mailto:ann@example.org", true}, Case{"https:", false}, Case{"https:/path-only", false},
          Case{"mailto:", false}, Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
          Case{"data:text/plain,x", false}, Case{"ftp://example.org", false}, Case{"notes/today.md", false},
          Case{"//example.org/x", false}, Case{"", false}})
        EXPECT_EQ(isOpenableLink(QUrl(QString::fromLatin1(c.url))), c.openable) << c.url;
}

// Text in the shapes that make naive parsers quadratic or deep: each parses and keeps its text.
// A megabyte of a typical brief and of marks; the other shapes at 64 KB (the benchmark takes
// each to a megabyte and shows the time growing linearly).
TEST(InlineMarkdown, LongTextParsesWhateverItsShape) {
    constexpr qsizetype kMegabyte = qsizetype(1) << 20;
    constexpr qsizetype kSize = qsizetype(1) << 16;
    // Appends whole units until the size is reached, so the result can run over by less than one
    // unit: three characters repeated to 65536 give 65538. The reserve allows for that.
    const auto repeatTo = [](qsizetype size, const QString& unit) {
        QString s;
        s.reserve(size + unit.size());
        while (s.size() < size) s += unit;
        return s;
    };
    const auto repeat = [&](const QString& unit) { return repeatTo(kSize, unit); };
    // Used for shapes whose marks form nothing, where the shown text must equal the input.
    const auto same = [](const QString& s) { return s; };
    const auto withoutStars = [](const QString& s) { return QString(s).remove(u'*'); };
    struct Case {
        const char* name;
        QString markdown;
        std::function<QString(const QString&)> shown;
    };
    QString backtickRuns;  // runs of every length, none of them closing another
    // Each run is one backtick longer than the last, and a code span needs a closing run of equal
    // length, so none closes. Run k adds k + 1 characters, which passes 65536 at the 361st run.
    for (int k = 1; backtickRuns.size() < kSize; ++k) backtickRuns += QString(k, u'`') + u'x';
    // In the deeply nested row 21846 openers meet as many closers, so every star is consumed and
    // the nesting is that deep.
    const Case cases[] = {
        {"a megabyte of stars", QString(kMegabyte, u'*'), same},
        {"underscores", QString(kSize, u'_'), same},
        {"open brackets", QString(kSize, u'['), same},
        {"close brackets", QString(kSize, u']'), same},
        {"angle brackets", QString(kSize, u'<'), same},
        {"link starts", repeat(QStringLiteral("[a](")), same},
        {"link starts with a long address", repeat(QStringLiteral("[a](bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb")), same},
        {"unclosed titles", repeat(QStringLiteral("[a](b \"c ")), same},
        {"autolink starts", repeat(QStringLiteral("<ab:c")), same},
        {"mail autolink starts", repeat(QStringLiteral("<a@b")), same},
        {"unclosed emphasis", repeat(QStringLiteral("*a ")), same},
        {"unclosed mixed marks", repeat(QStringLiteral("*a _b **c __d ~~e ")), same},
        {"closers without openers", repeat(QStringLiteral("a* b_ ")), same},
        {"backtick runs of every length", backtickRuns, same},
        {"deeply nested emphasis", repeat(QStringLiteral("*a ")) + repeat(QStringLiteral(" a*")), withoutStars},
        {"a megabyte of a typical brief",
         repeatTo(kMegabyte,
                  QStringLiteral("**Ship** the `build` to _staging_ · see [notes](https://e.org/n) ~~old~~ 🎉\n")),
         [](const QString& s) {
             // The link is replaced last. This works because its address contains none of the
             // marks removed before it.
             return QString(s)
                 .remove(QStringLiteral("**"))
                 .remove(u'`')
                 .remove(u'_')
                 .remove(QStringLiteral("~~"))
                 .replace(QStringLiteral("[notes](https://e.org/n)"), QStringLiteral("notes"));
         }},
    };
    for (const Case& c : cases) {
        const std::optional<QList<InlineRun>> runs = parseInlineMarkdown(c.markdown);
        ASSERT_TRUE(runs.has_value()) << c.name;
        // Compares text alone, so a wrong style would go unnoticed here; what this guards is that
        // no character is lost or added.
        EXPECT_EQ(shownText(*runs), c.shown(c.markdown)) << c.name;
    }
}

}  // namespace
