/*
 * Checks the character functions of the text library against ICU's own break iterator, then pins
 * whole-character search, caseless containment and UTF-8 decoding with fixed cases. The two
 * comparison tests build strings from single scalars and take the expected boundaries from one
 * shared helper, so the expectation does not come from the code under test. Positions are UTF-16
 * offsets, so a scalar above U+FFFF moves them by two.
 */
#include "Foundation/Text.h"
#include "Support/QtPrinters.h"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <QRandomGenerator>

#include <memory>

namespace morvelle::text {
namespace {

// Character boundaries as ICU's own break iterator reports them.
QList<qsizetype> icuBoundaries(const QString& s) {
    // Made on the first call and kept, because the sweep below asks for boundaries many thousands
    // of times.
    static const std::unique_ptr<icu::BreakIterator> bi = [] {
        UErrorCode status = U_ZERO_ERROR;
        return std::unique_ptr<icu::BreakIterator>(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    }();
    // ICU reads u in place after setText, so u has to live until the loop below has ended. Both
    // sides count UTF-16 units, which makes ICU's positions comparable to QString offsets as they
    // are.
    const icu::UnicodeString u(reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()));
    bi->setText(u);
    // The start is listed even for an empty string: "ab" gives 0, 1, 2 and "" gives just 0.
    QList<qsizetype> out{bi->first()};
    for (int32_t p = bi->next(); p != icu::BreakIterator::DONE; p = bi->next()) out.append(p);
    return out;
}

QString scalar(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

TEST(TextBoundaryTest, TheAsciiShortcutAgreesWithIcuForEveryFollowingScalar) {
    // The shortcut decides boundaries after an ASCII character; check it against ICU for each
    // ASCII class and every scalar of the planes that hold marks, joiners and emoji.
    const QString before[] = {QStringLiteral("a"), QStringLiteral("*"), QStringLiteral(" "), QStringLiteral("\t"),
                              QStringLiteral("\r")};
    for (const QString& prev : before) {
        for (char32_t c = 0; c < 0x20000; ++c) {
            // Surrogates are not scalars and cannot stand alone in a well-formed string.
            if (c >= 0xD800 && c < 0xE000) continue;
            // Every scalar of a joining class; a sample of the plain ones.
            const bool plain =
                u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_OTHER;
            // Keeps one plain scalar in 61, such as U+003D, to hold the run time down.
            if (plain && c % 61 != 0) continue;
            // The x puts the tested boundary inside the text. Each prev is one unit long, so the
            // question is whether offset 1 is a boundary: no for "a" and U+0301, yes for "a" and
            // "=".
            const QString s = prev + scalar(c) + u'x';
            const bool expected = icuBoundaries(s).contains(prev.size());
            ASSERT_EQ(isCharacterBoundary(s, prev.size()), expected) << "U+" << std::hex << static_cast<uint32_t>(c);
        }
        // Samples beyond the sweep: a tag and both ends of the supplementary variation selectors,
        // which extend the character before them, and a private use scalar, which does not.
        for (char32_t c : {0xE0020u, 0xE0100u, 0xE01EFu, 0x10FFFDu}) {
            const QString s = prev + scalar(c);
            EXPECT_EQ(isCharacterBoundary(s, prev.size()), icuBoundaries(s).contains(prev.size()));
        }
    }
}

TEST(TextBoundaryTest, CountsAndCutsAgreeWithIcuOnMixedText) {
    const char32_t alphabet[] = {'a',     ' ',    '*',    '\r',   '\n',   '\t',   0x0301, 0x200D, 0x1F525, 0x1F1E9,
                                 0x1F1EA, 0x0915, 0x093F, 0x0600, 0x1100, 0x1161, 0xFE0F, 0x00E9, 0x1F3FD};
    // The fixed seed gives the same strings on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        QString s;
        // Lengths run from 0 to 11, so empty strings are covered too.
        const int length = static_cast<int>(random.bounded(12));
        for (int i = 0; i < length; ++i) s += scalar(alphabet[random.bounded(static_cast<int>(std::size(alphabet)))]);
        const QList<qsizetype> expected = icuBoundaries(s);
        ASSERT_EQ(graphemeBoundaries(s), expected) << s.toStdString();
        // Boundaries include both ends, so there is one more of them than there are characters.
        ASSERT_EQ(graphemeCount(s), expected.size() - 1);
        // n can be larger than the number of characters. value() then falls back to the full
        // length: with boundaries 0 and 2, n = 1 cuts at 2 and n = 2 keeps everything.
        const qsizetype n = static_cast<qsizetype>(random.bounded(length + 2));
        ASSERT_EQ(graphemePrefix(s, n), s.left(expected.value(n, s.size())));
        for (qsizetype i = 0; i <= s.size(); ++i) ASSERT_EQ(isCharacterBoundary(s, i), expected.contains(i));
    }
}

TEST(TextBoundaryTest, IndexOfWholeSkipsMatchesInsideCharacters) {
    EXPECT_EQ(indexOfWhole(QStringLiteral("a**b"), QStringLiteral("**")), 1);
    // The first star and its accent fill offsets 0 and 1, so the plain pair starts at 2.
    EXPECT_EQ(indexOfWhole(QStringLiteral("*\u0301**"), QStringLiteral("**")), 2);
    // The bracket carries an accent, so a match would end inside a character.
    EXPECT_EQ(indexOfWhole(QStringLiteral("]\u0301 x"), QStringLiteral("]")), -1);
    EXPECT_EQ(indexOfWhole(QStringLiteral("ab]"), QStringLiteral("]"), 3), -1);
    // An empty needle counts as not found, not as found at 0.
    EXPECT_EQ(indexOfWhole(QStringLiteral("ab"), QString()), -1);
}

TEST(TextBoundaryTest, CaseInsensitiveContainmentFoldsCaseInEveryLocale) {
    struct Case {
        const char* locale;
        const char* haystack;
        bool contains;
    };
    // Only case is folded: the accented o in row four differs from o, and in row five the accent
    // belongs to the final s, so the match would end inside that character.
    const Case cases[] = {
        {"en_US_POSIX", "\xE2\x9C\x85 Action Items", true},
        {"en_US", "ACTION ITEMS", true},
        {"de_DE", "Action-Items", false},
        {"en_US", "Acti\xC3\xB3n items", false},
        {"en_US", "action items\xCC\x81", false},
        // Turkish folds I to dotless i.
        {"tr_TR", "ACTION ITEMS", false},
        {"tr_TR", "action items", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localizedCaseInsensitiveContains(QString::fromUtf8(c.haystack), QStringLiteral("action items"),
                                                   QString::fromUtf8(c.locale)),
                  c.contains)
            << c.locale << " " << c.haystack;
    // One side has e plus a combining accent, the other a single accented capital, so both case
    // and composition have to be evened out.
    const QString nfd = QString::fromUtf8("Cafe\xCC\x81"), nfc = QString::fromUtf8("CAF\xC3\x89");
    EXPECT_TRUE(localizedCaseInsensitiveContains(nfd, nfc, QStringLiteral("en_US")));
}

TEST(TextBoundaryTest, DecodingKeepsAByteOrderMark) {
    EXPECT_EQ(decodeUtf8("\xEF\xBB\xBFx"), QStringLiteral("\uFEFFx"));
    // Two of the mark's three bytes are an incomplete sequence, which gives no value.
    EXPECT_FALSE(decodeUtf8("\xEF\xBB"));
}

}  // namespace
}  // namespace morvelle::text
