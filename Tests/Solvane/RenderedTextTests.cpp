/*
 * Checks how brief text with inline markdown becomes rich text, and which links in it may be
 * opened. The conversion is tested twice over: exact strings pin the output of small inputs, and
 * an allowlist run over the finished HTML covers the shared sample cases and a large generated
 * input. The link tests put a fake in place of the shared URL opener, so they can see both the
 * returned result and which links got as far as the opener.
 */
#include "Solvane/Cards/RenderedText.h"
#include "Support/Doubles/FakeUrlOpener.h"
#include "Support/InlineMarkdownCases.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <span>

using namespace morvelle;

namespace {

// Every tag in the rich text is one rendered() writes itself, and every link is a web or mail
// link; any other < or & would be the brief's own markup getting through.
::testing::AssertionResult onlyOwnMarkup(const QString& html) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // The href part takes no raw quote, angle bracket or ampersand, so a link cannot end its
    // attribute early and add another one. Anchoring with ^ and $ makes the whole tag match, not a
    // piece of it.
    static const QRegularExpression own(
        QStringLiteral("^(<span style=\"white-space: pre-wrap\">|</span>|</?(b|i|s|code)>|<br />|</a>|"
                       "<a href=\"(https?://|mailto:)[^\"<>&]*(&amp;[^\"<>&]*)*\" style=\"text-decoration: none( "
                       "line-through)?(; color: #([0-9a-f]{2})?[0-9a-f]{6})?\">)$"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString t = it.next().captured();
        if (!own.match(t).hasMatch()) return ::testing::AssertionFailure() << "foreign tag " << t.toStdString();
    }
    // Only the four named entities pass. A numeric one such as &#39; would be reported as a bare
    // ampersand.
    static const QRegularExpression ampersand(QStringLiteral("&(?!(amp|lt|gt|quot);)"));
    if (html.contains(ampersand)) return ::testing::AssertionFailure() << "bare & in " << html.toStdString();
    return ::testing::AssertionSuccess();
}

TEST(RenderedText, WritesOnlyItsOwnMarkupWhateverTheBriefHolds) {
    for (const auto& cases : {std::span<const test::InlineMarkdownCase>(test::kInlineMarkdownCases),
                              std::span<const test::InlineMarkdownCase>(test::kHostileMarkdownCases)})
        for (const test::InlineMarkdownCase& c : cases)
            EXPECT_TRUE(onlyOwnMarkup(rendered(QString::fromUtf8(c.markdown), QColor(0x0A, 0x84, 0xFF)))) << c.name;
    // The generated input holds at least 1,048,576 characters, all of it tags and entities that
    // must come out escaped. It is also rendered without a link colour, the other form the pattern
    // allows.
    QString tags;
    while (tags.size() < (1 << 20)) tags += QStringLiteral("<img src=\"file:///x\"><a href='javascript:x'>&amp;");
    EXPECT_TRUE(onlyOwnMarkup(rendered(tags)));
}

TEST(RenderedText, StylesMapToTheTagsOfRichText) {
    EXPECT_EQ(rendered(QStringLiteral("**a** *b* ~~c~~ `d`\ne")),
              QStringLiteral(
                  "<span style=\"white-space: pre-wrap\"><b>a</b> <i>b</i> <s>c</s> <code>d</code><br />e</span>"));
    EXPECT_EQ(rendered(QStringLiteral("[**x** y](https://e.org/?a=1&b=2)"), QColor(0x0A, 0x84, 0xFF)),
              QStringLiteral("<span style=\"white-space: pre-wrap\"><a href=\"https://e.org/?a=1&amp;b=2\" "
                             "style=\"text-decoration: none; color: #0a84ff\"><b>x</b> y</a></span>"));
    // Alpha 0x59 is written before the red, green and blue digits, giving eight digits. The opaque
    // colour above has six.
    EXPECT_TRUE(
        rendered(QStringLiteral("[x](https://e.org)"), QColor(0x0A, 0x84, 0xFF, 0x59)).contains(u"color: #590a84ff"));
}

TEST(RenderedText, ThePlainFormIsTheTextAsWritten) {
    // The pair \r\n gives a single line break, and the asterisks stay because this form reads no
    // markdown.
    EXPECT_EQ(renderedPlain(QStringLiteral("**x** <b>&\r\ny")),
              QStringLiteral("<span style=\"white-space: pre-wrap\">**x** &lt;b&gt;&amp;<br />y</span>"));
    EXPECT_EQ(RenderedText().plainText(QStringLiteral("**Ship** [it](https://e.org)")), QStringLiteral("Ship it"));
}

struct LinkOpening : ::testing::Test {
    void SetUp() override { platform::UrlOpener::setShared(&opener); }
    // TearDown() runs before the fixture's members are destroyed, so the shared pointer is cleared
    // while the fake still exists.
    void TearDown() override { platform::UrlOpener::setShared(nullptr); }
    platform::FakeUrlOpener opener;
};

TEST_F(LinkOpening, OpensWebAndMailLinksOnly) {
    const RenderedText text;
    for (const char* link : {"https://example.org/a?b=1", "http://example.org", "mailto:ann@example.org"})
        EXPECT_TRUE(text.openLink(QString::fromLatin1(link))) << link;
    // Besides foreign schemes, this list holds links without a scheme and links with an accepted
    // scheme but nothing after it.
    for (const char* link : {"javascript:alert(1)", "JAVASCRIPT:alert(1)", "file:///etc/passwd", "data:text/html,x",
                             "notes/today.md", "//example.org", "https:", "mailto:", "", "ftp://example.org"})
        EXPECT_FALSE(text.openLink(QString::fromLatin1(link))) << link;
    // Three entries for three accepted links show that the refused ones never reached the opener.
    ASSERT_EQ(opener.opened.size(), 3);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://example.org/a?b=1")));
    EXPECT_EQ(opener.opened[2].scheme(), QStringLiteral("mailto"));
}

TEST_F(LinkOpening, SaysWhenNoHandlerTookTheLink) {
    // The link is acceptable here, so the false result comes from the opener's answer, and the
    // attempt is still recorded.
    opener.handled = false;
    EXPECT_FALSE(RenderedText().openLink(QStringLiteral("https://example.org")));
    EXPECT_EQ(opener.opened.size(), 1);
}

}  // namespace
