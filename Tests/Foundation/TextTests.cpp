/*
 * Pins the text helpers and the regex wrapper with small fixed cases. Many inputs are characters
 * made of several code points, since that is where comparing or cutting by code unit gives a
 * different answer from comparing whole characters. The regex tests cover plain searching first,
 * then a matcher that is bound to a text and asked about single offsets. The case mapping test
 * changes the shared locale override and clears it again at its end.
 */
#include "Foundation/Regex.h"
#include "Foundation/Text.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using namespace morvelle::text;

namespace {
const QString kEAcute = QString::fromUtf8("e\u0301");                                     // e + combining acute
// Eight UTF-16 units: three surrogate pairs and two joiners.
const QString kFamily = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // one ZWJ sequence
const QString kFlag = QString::fromUtf8("\U0001F1E9\U0001F1EA");                          // regional indicator pair
}  // namespace

TEST(Text, CountsAndCutsUserPerceivedCharacters) {
    struct Case {
        QString text;
        qsizetype count;
    };
    // Four regional indicators pair off from the left, so two flags count as 2. The last row has
    // the emoji, a space, two stars, three letters and two stars, which makes 9.
    const std::array cases{
        Case{QString(), 0},
        Case{QStringLiteral("abc"), 3},
        Case{kEAcute, 1},
        Case{kFamily, 1},
        Case{kFlag + kFlag, 2},
        Case{QStringLiteral("\r\n"), 1},
        Case{QString::fromUtf8("🔥 **Hot**"), 9},
    };
    for (const Case& c : cases) EXPECT_EQ(graphemeCount(c.text), c.count) << c.text.toStdString();

    // Four characters in twelve UTF-16 units, so a cut made by units would show up at once.
    const QString s = kFamily + QStringLiteral("ab") + kEAcute;
    EXPECT_EQ(graphemePrefix(s, 1), kFamily);
    EXPECT_EQ(graphemePrefix(s, 3), kFamily + QStringLiteral("ab"));
    // A count beyond the end is allowed: the prefix is then the whole string, and dropping that
    // many leaves an empty one.
    EXPECT_EQ(graphemePrefix(s, 99), s);
    EXPECT_EQ(dropGraphemes(s, 1), QStringLiteral("ab") + kEAcute);
    EXPECT_EQ(dropGraphemes(s, 9), QString());
    EXPECT_EQ(dropLastGraphemes(s, 1), kFamily + QStringLiteral("ab"));
    EXPECT_EQ(dropLastGraphemes(s, 4), QString());
    EXPECT_EQ(firstGrapheme(s), kFamily);
}

TEST(Text, PrefixAndSuffixCompareWholeCharacters) {
    EXPECT_TRUE(hasPrefix(QStringLiteral("### Deals"), QStringLiteral("### ")));
    // The first code unit is an e, but the character there is e with its accent, so the prefix
    // would end inside it.
    EXPECT_FALSE(hasPrefix(kEAcute + QStringLiteral("x"), QStringLiteral("e")));
    EXPECT_TRUE(hasPrefix(kEAcute + QStringLiteral("x"), kEAcute));
    // The same rule at the other end: the suffix would begin between the e and its accent.
    EXPECT_FALSE(hasSuffix(QStringLiteral("x") + kEAcute, QString::fromUtf8("\u0301")));
    EXPECT_TRUE(hasSuffix(QStringLiteral("**bold**"), QStringLiteral("**")));
    // An empty prefix matches, unlike an empty needle in the containment test further down.
    EXPECT_TRUE(hasPrefix(QStringLiteral("abc"), QString()));
}

TEST(Text, CharacterClasses) {
    EXPECT_TRUE(isBlank(U' '));
    EXPECT_TRUE(isBlank(U'\t'));
    EXPECT_TRUE(isBlank(U'\u00A0'));
    EXPECT_TRUE(isBlank(U'\u3000'));
    // Line breaks are kept out of isBlank, so trimming a line's blanks does not have to remove its
    // breaks. isBlankOrLineBreak joins the two classes.
    EXPECT_FALSE(isBlank(U'\n'));
    EXPECT_TRUE(isBlankOrLineBreak(U'\n'));
    EXPECT_TRUE(isBlankOrLineBreak(U'\u0085'));
    EXPECT_TRUE(isBlankOrLineBreak(U'\u2028'));
    EXPECT_TRUE(isLineBreak(U'\u2029'));
    EXPECT_FALSE(isLineBreak(U' '));
    EXPECT_TRUE(isAlphanumeric(U'\u0301'));  // marks count
    EXPECT_TRUE(isAlphanumeric(U'\u00BD'));  // ½ is a number
    EXPECT_FALSE(isAlphanumeric(U'-'));
    EXPECT_FALSE(isAlphanumeric(U'\U0001F525'));
    EXPECT_TRUE(isPunctuation(U'*'));
    EXPECT_TRUE(isPunctuation(U'\u2014'));  // em dash
    EXPECT_TRUE(isPunctuation(U'\u00BF'));  // inverted question mark
    EXPECT_FALSE(isPunctuation(U'+'));      // a symbol, not punctuation
    EXPECT_FALSE(isPunctuation(U'\U0001F525'));
    // These take a whole character as a string, since a letter with its accent is two code points.
    EXPECT_TRUE(isLetterCharacter(kEAcute));
    EXPECT_TRUE(isNumberCharacter(QStringLiteral("٣")));
    EXPECT_FALSE(isLetterCharacter(QString::fromUtf8("🔥")));
    // One letter or number anywhere in the string is enough.
    EXPECT_TRUE(containsLetterOrNumberCharacter(QStringLiteral("1.")));
    EXPECT_FALSE(containsLetterOrNumberCharacter(QString::fromUtf8("🔥 - •")));
}

TEST(Text, TrimsAndSplits) {
    EXPECT_EQ(trimmed(QString::fromUtf8("\t\u00A0 x y \u3000")), QStringLiteral("x y"));
    // trimmed stops at line breaks, while trimmedWhitespaceAndNewlines takes them off as well.
    EXPECT_EQ(trimmed(QStringLiteral("\nx\n")), QStringLiteral("\nx\n"));
    EXPECT_EQ(trimmedWhitespaceAndNewlines(QString::fromUtf8("\r\n\u2028 x \u0085")), QStringLiteral("x"));
    // Only the ASCII blanks go. The no-break space and the ideographic space stay, and they also
    // shield nothing else, since x is all that lies between them.
    EXPECT_EQ(trimmedAsciiWhitespace(u" \t\r\n\v\f\u00a0x\u3000 \r\n"), QStringView(u"\u00a0x\u3000"));
    // CR and LF each end a line here, so the pair leaves an empty line between a and b.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc")), (QStringList{"a", "", "b", "c"}));
    // Empty text is one empty line, not an empty list.
    EXPECT_EQ(splitLines(QString()), QStringList{QString()});
    // Stars, spaces, the dash and the exclamation mark all separate runs, and no empty runs appear
    // between neighbours.
    EXPECT_EQ(alphanumericRuns(QString::fromUtf8("**Fix** the Q3 budget — today!")),
              (QStringList{"Fix", "the", "Q3", "budget", "today"}));
    EXPECT_EQ(alphanumericRuns(QStringLiteral("--")), QStringList());
}

TEST(Text, CaseMappingIsLocaleIndependent) {
    setCurrentLocaleOverride(QStringLiteral("tr_TR"));
    EXPECT_EQ(lowercased(QStringLiteral("TITLE I")), QStringLiteral("title i"));
    // The sharp s becomes two letters, so the result can be longer than the input.
    EXPECT_EQ(uppercased(QStringLiteral("wrk straße")), QStringLiteral("WRK STRASSE"));
    setCurrentLocaleOverride(QString());
}

TEST(Text, CanonicalEquivalence) {
    const QString composed = QString::fromUtf8("caf\u00E9");
    const QString decomposed = QString::fromUtf8("cafe\u0301");
    // QString compares code units, so the two spellings differ until they are normalized.
    EXPECT_NE(composed, decomposed);
    EXPECT_TRUE(canonicallyEqual(composed, decomposed));
    EXPECT_EQ(nfc(decomposed), composed);
    // Canonically equal strings need equal hashes, or a hash table keyed this way would miss one
    // spelling.
    EXPECT_EQ(canonicalHash(composed), canonicalHash(decomposed));
    EXPECT_FALSE(canonicallyEqual(QStringLiteral("a"), QStringLiteral("A")));
}

TEST(Text, LocalizedCaseInsensitiveComparison) {
    EXPECT_TRUE(localizedCaseInsensitiveContains(QString::fromUtf8("✅ Action Items"), QStringLiteral("action items")));
    EXPECT_FALSE(localizedCaseInsensitiveContains(QStringLiteral("Actions"), QStringLiteral("action items")));
    EXPECT_FALSE(localizedCaseInsensitiveContains(QStringLiteral("abc"), QString()));
    EXPECT_EQ(localizedCaseInsensitiveCompare(QStringLiteral("work"), QStringLiteral("Work")), 0);
    // By code unit B (66) comes before a (97), which would give the opposite order.
    EXPECT_LT(localizedCaseInsensitiveCompare(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
}

TEST(Text, DecodesOnlyWellFormedUtf8) {
    EXPECT_EQ(decodeUtf8(QByteArray("plain")), QStringLiteral("plain"));
    EXPECT_EQ(decodeUtf8(QByteArray("\xF0\x9F\x94\xA5")), QString::fromUtf8("🔥"));
    // In turn: a lead byte with nothing after it, an overlong slash, an encoded surrogate, a byte
    // UTF-8 does not use, and a value one past U+10FFFF.
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "ok\xFF", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(decodeUtf8(QByteArray(bad)).has_value()) << bad;
}

TEST(Regex, FindsMatchesAndGroups) {
    Regex date(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));
    ASSERT_TRUE(date.isValid());
    auto m = date.firstMatch(QStringLiteral("x-2025-06-02-y"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text(), QStringLiteral("2025-06-02"));
    // The x and the first hyphen take offsets 0 and 1.
    EXPECT_EQ(m->start, 2);

    // "[^*]" spans line breaks, as standard regular expressions do.
    Regex bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    auto b = bold.firstMatch(QStringLiteral("a **one\ntwo** b **c**"));
    ASSERT_TRUE(b);
    // Index 1 is the first capture, the text between the stars.
    EXPECT_EQ(b->groups.value(1), QStringLiteral("one\ntwo"));
    EXPECT_EQ(bold.allMatches(QStringLiteral("**a** **b**")).size(), 2);
    EXPECT_FALSE(Regex(QStringLiteral("(")).isValid());
    // An invalid pattern finds nothing, even in a text that equals it.
    EXPECT_FALSE(Regex(QStringLiteral("(")).firstMatch(QStringLiteral("(")));
}

TEST(Regex, MatcherMatchesAtAnOffsetAndNamesGroups) {
    // The look-behind bars a match from starting in mid-word, and the option lets [a-z] take the
    // capital H.
    const Regex word(QStringLiteral("(?<!\\w)(?<name>[a-z]+)"), Regex::CaseInsensitive);
    EXPECT_EQ(word.groupNumber(QStringLiteral("name")), 1);
    EXPECT_EQ(word.groupNumber(QStringLiteral("other")), -1);
    // One matcher serves both strings, with reset giving it the new text each time.
    Regex::Matcher matcher(word);
    const QString first = QStringLiteral("say Hello");
    matcher.reset(first);
    const auto hello = matcher.matchAt(4);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->groups.value(1), QStringLiteral("Hello"));
    // Only at the offset itself, and look-behind sees the text before it.
    EXPECT_FALSE(matcher.matchAt(3));
    // Offset 5 is the e of Hello. The H before it is a word character, so the look-behind refuses.
    EXPECT_FALSE(matcher.matchAt(5));
    // One past the end is a plain miss.
    EXPECT_FALSE(matcher.matchAt(first.size() + 1));
    const QString second = QStringLiteral("bye");
    matcher.reset(second);
    ASSERT_TRUE(matcher.matchAt(0));
    EXPECT_EQ(matcher.matchAt(0)->text(), QStringLiteral("bye"));
}
