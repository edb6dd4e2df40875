/*
 * Text handling for QString on top of ICU: counting and cutting by user-perceived character,
 * character classes, trimming and splitting, case mapping, canonical equivalence, locale-aware
 * matching and strict UTF-8 decoding. Offsets are UTF-16 units, as in QString, while character
 * counts are grapheme clusters. Shared state is one break iterator per thread, which each user
 * loads with its own text first, and a process-wide locale override behind a mutex, consulted when
 * a comparison is given no locale id.
 */
#include "Foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/stsearch.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <QHash>

#include <memory>
#include <mutex>

namespace morvelle::text {

namespace {

// Read-only alias of a QString's UTF-16 buffer: no copy.
icu::UnicodeString alias(const QString& s) {
    // The result points into s, so s must outlive it and stay unmodified meanwhile.
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()));
}

QString fromIcu(const icu::UnicodeString& u) {
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

// Character break iterators are costly to make; keep one per thread.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> bi(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) bi.reset();
        return bi;
    }();
    return it.get();
}

// Offset after the first n characters of s (s.size() when it has fewer).
qsizetype offsetAfter(const QString& s, qsizetype n) {
    if (n <= 0) return 0;
    if (s.isEmpty()) return 0;
    icu::BreakIterator* bi = characterIterator();
    // Without an iterator, each UTF-16 unit counts as one character.
    if (!bi) return std::min<qsizetype>(n, s.size());
    icu::UnicodeString u = alias(s);
    // The iterator reads from u without copying, so u has to stay alive until the walk ends. For
    // "e" + U+0301 + "x" and n = 1, the walk stops at offset 2, after the accent.
    bi->setText(u);
    int32_t pos = bi->first();
    for (qsizetype i = 0; i < n; ++i) {
        const int32_t next = bi->next();
        if (next == icu::BreakIterator::DONE) return s.size();
        pos = next;
    }
    return pos;
}

bool isBoundary(const QString& s, qsizetype offset) {
    // Both ends of the string count as boundaries, and so does an offset outside it.
    if (offset <= 0 || offset >= s.size()) return true;
    icu::BreakIterator* bi = characterIterator();
    if (!bi) return true;
    icu::UnicodeString u = alias(s);
    bi->setText(u);
    return bi->isBoundary(static_cast<int32_t>(offset));
}

char32_t firstScalar(const QString& s) {
    if (s.isEmpty()) return 0;
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    UChar32 c;
    int32_t i = 0;
    // Joins a surrogate pair into one code point; an unpaired surrogate comes back as its own
    // value.
    U16_NEXT(p, i, s.size(), c);
    return static_cast<char32_t>(c);
}

// Trims by whole code points from both ends, so a surrogate pair is never cut in half. If
// everything matches, the first loop reaches the end, the second does not run and the result is
// empty.
template <typename Pred>
QString trimWith(const QString& s, Pred pred) {
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    const int32_t n = static_cast<int32_t>(s.size());
    int32_t start = 0;
    while (start < n) {
        int32_t i = start;
        UChar32 c;
        U16_NEXT(p, i, n, c);
        if (!pred(static_cast<char32_t>(c))) break;
        start = i;
    }
    int32_t end = n;
    while (end > start) {
        int32_t i = end;
        UChar32 c;
        U16_PREV(p, 0, i, c);
        if (!pred(static_cast<char32_t>(c))) break;
        end = i;
    }
    if (start == 0 && end == n) return s;
    return s.mid(start, end - start);
}

// The normalizer belongs to ICU and must not be deleted; null means it could not be loaded.
const icu::Normalizer2* nfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

// A function-local static, constructed on first use. Access it only with g_localeMutex held; empty
// means no override.
QString& localeOverride() {
    static QString value;
    return value;
}
std::mutex g_localeMutex;

// Collation for comparisons. The POSIX locale (LANG=C) collates by code point with capitals first,
// which no user means by "case-insensitive": compare as the root locale does there.
icu::Locale localeFor(const QString& localeId) {
    // currentLocaleId() takes g_localeMutex, which is not recursive, so this must not run while
    // the mutex is held.
    const QString id = localeId.isEmpty() ? currentLocaleId() : localeId;
    if (id.startsWith(QLatin1String("en_US_POSIX")) || id == QLatin1String("c") || id == QLatin1String("C"))
        return icu::Locale::getRoot();
    return icu::Locale(id.toUtf8().constData());
}

}  // namespace

qsizetype graphemeCount(const QString& s) {
    if (s.isEmpty()) return 0;
    icu::BreakIterator* bi = characterIterator();
    if (!bi) return s.size();
    icu::UnicodeString u = alias(s);
    bi->setText(u);
    qsizetype count = 0;
    bi->first();
    while (bi->next() != icu::BreakIterator::DONE) ++count;
    return count;
}

QList<qsizetype> graphemeBoundaries(const QString& s) {
    // Starts with 0 and ends with s.size(), so n characters give n + 1 entries and an empty string
    // gives just the 0.
    QList<qsizetype> out{0};
    if (s.isEmpty()) return out;
    icu::BreakIterator* bi = characterIterator();
    icu::UnicodeString u = alias(s);
    bi->setText(u);
    bi->first();
    for (int32_t p = bi->next(); p != icu::BreakIterator::DONE; p = bi->next()) out.append(p);
    return out;
}

QString graphemePrefix(const QString& s, qsizetype n) { return s.left(offsetAfter(s, n)); }

QString dropGraphemes(const QString& s, qsizetype n) { return s.mid(offsetAfter(s, n)); }

QString dropLastGraphemes(const QString& s, qsizetype n) {
    if (n <= 0) return s;
    const QList<qsizetype> b = graphemeBoundaries(s);
    // For "abc" and n = 1 the boundaries are 0, 1, 2, 3, so keep is 2 and the result is "ab".
    // Dropping as many characters as there are, or more, gives an empty string.
    const qsizetype keep = b.size() - 1 - n;
    if (keep <= 0) return {};
    return s.left(b[keep]);
}

QString firstGrapheme(const QString& s) { return graphemePrefix(s, 1); }

// Matches whole characters only: "e" is not a prefix of "e" + U+0301, because offset 1 falls
// inside the accented character.
bool hasPrefix(const QString& s, const QString& prefix) {
    if (prefix.isEmpty()) return true;
    if (!s.startsWith(prefix)) return false;
    return isBoundary(s, prefix.size());
}

bool hasSuffix(const QString& s, const QString& suffix) {
    if (suffix.isEmpty()) return true;
    if (!s.endsWith(suffix)) return false;
    // The suffix must begin on a character boundary, so a bare combining mark does not match the
    // end of an accented letter.
    return isBoundary(s, s.size() - suffix.size());
}

// Tab and Unicode space separators, including the no-break space; line breaks are excluded.
bool isBlank(char32_t c) { return c == 0x09 || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR; }

bool isLineBreak(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

bool isBlankOrLineBreak(char32_t c) {
    if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_SPACE_SEPARATOR || t == U_LINE_SEPARATOR || t == U_PARAGRAPH_SEPARATOR;
}

bool isAlphanumeric(char32_t c) {
    // Marks are included so that a decomposed accent does not split a word in alphanumericRuns().
    const int32_t mask = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

bool isAlphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

// Wider than decimal digits: fractions such as ½ also have a numeric type.
bool hasNumericType(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isLetterCharacter(const QString& grapheme) { return !grapheme.isEmpty() && isAlphabetic(firstScalar(grapheme)); }

bool isNumberCharacter(const QString& grapheme) { return !grapheme.isEmpty() && hasNumericType(firstScalar(grapheme)); }

bool containsLetterOrNumberCharacter(const QString& s) {
    const QList<qsizetype> b = graphemeBoundaries(s);
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        // Two units are enough for a surrogate pair, and only the character's first code point is
        // tested.
        const char32_t c = firstScalar(s.mid(b[i], 2));
        if (isAlphabetic(c) || hasNumericType(c)) return true;
    }
    return false;
}

QString trimmed(const QString& s) { return trimWith(s, isBlank); }

QString trimmedWhitespaceAndNewlines(const QString& s) { return trimWith(s, isBlankOrLineBreak); }

// Breaks at each separator unit and drops it, so "a\r\nb" gives "a", "" and "b". A trailing break
// yields a final empty line, and empty input yields one empty line.
QStringList splitLines(const QString& s) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if ((c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029) {
            lines.append(s.mid(start, i - start));
            start = i + 1;
        }
    }
    lines.append(s.mid(start));
    return lines;
}

QStringList alphanumericRuns(const QString& s) {
    QStringList runs;
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    const int32_t n = static_cast<int32_t>(s.size());
    // Start of the current run, or -1 between runs.
    int32_t runStart = -1;
    int32_t i = 0;
    while (i < n) {
        const int32_t at = i;
        UChar32 c;
        U16_NEXT(p, i, n, c);
        if (isAlphanumeric(static_cast<char32_t>(c))) {
            if (runStart < 0) runStart = at;
        } else if (runStart >= 0) {
            runs.append(s.mid(runStart, at - runStart));
            runStart = -1;
        }
    }
    // A run that reaches the end of the text has no following separator to close it.
    if (runStart >= 0) runs.append(s.mid(runStart));
    return runs;
}

QString lowercased(const QString& s) {
    icu::UnicodeString u(alias(s));
    // The root locale keeps the result independent of the user's language; Turkish rules would
    // turn "I" into a dotless i. The change goes to a buffer of u's own, not into s.
    u.toLower(icu::Locale::getRoot());
    return fromIcu(u);
}

QString uppercased(const QString& s) {
    icu::UnicodeString u(alias(s));
    // The length can change: "ß" becomes "SS".
    u.toUpper(icu::Locale::getRoot());
    return fromIcu(u);
}

QString nfc(const QString& s) {
    const icu::Normalizer2* n = nfcNormalizer();
    if (!n) return s;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString u = alias(s);
    if (n->isNormalized(u, status) && U_SUCCESS(status)) return s;
    // ICU calls do nothing when handed a failed status, so an error from the check above must be
    // cleared first.
    status = U_ZERO_ERROR;
    icu::UnicodeString out = n->normalize(u, status);
    return U_SUCCESS(status) ? fromIcu(out) : s;
}

// U+00E9 equals "e" + U+0301 here. The plain comparison comes first to spare identical strings the
// normalization.
bool canonicallyEqual(const QString& a, const QString& b) { return a == b || nfc(a) == nfc(b); }

// Hashes the normalized form, so strings that canonicallyEqual() treats as equal share a hash.
size_t canonicalHash(const QString& s) { return qHash(nfc(s)); }

bool localizedCaseInsensitiveContains(const QString& haystack, const QString& needle, const QString& localeId) {
    // An empty needle matches nothing here, unlike in QString::contains().
    if (needle.isEmpty()) return false;
    if (haystack.isEmpty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = alias(needle);
    const icu::UnicodeString text = alias(haystack);
    std::unique_ptr<icu::Collator> coll(icu::Collator::createInstance(localeFor(localeId), status));
    if (U_FAILURE(status) || !coll) return lowercased(haystack).contains(lowercased(needle));
    // Secondary strength ignores case but still tells accents apart: "E" matches "e", while "é"
    // does not.
    coll->setStrength(icu::Collator::SECONDARY);
    // The search borrows the collator, which is declared earlier and so destroyed later.
    icu::StringSearch search(pattern, text, static_cast<icu::RuleBasedCollator*>(coll.get()), nullptr, status);
    if (U_FAILURE(status)) return lowercased(haystack).contains(lowercased(needle));
    const int32_t pos = search.first(status);
    return U_SUCCESS(status) && pos != USEARCH_DONE;
}

int localizedCaseInsensitiveCompare(const QString& a, const QString& b, const QString& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> coll(icu::Collator::createInstance(localeFor(localeId), status));
    if (U_FAILURE(status) || !coll) return QString::compare(a, b, Qt::CaseInsensitive);
    coll->setStrength(icu::Collator::SECONDARY);
    const UCollationResult r = coll->compare(alias(a), alias(b), status);
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

QString currentLocaleId() {
    {
        // The override is copied out under the lock, which is released before ICU is asked for the
        // default locale.
        std::lock_guard lock(g_localeMutex);
        if (!localeOverride().isEmpty()) return localeOverride();
    }
    return QString::fromUtf8(icu::Locale::getDefault().getName());
}

void setCurrentLocaleOverride(const QString& localeId) {
    std::lock_guard lock(g_localeMutex);
    localeOverride() = localeId;
}

// Accepts only well-formed UTF-8. QString::fromUtf8() alone would replace bad bytes instead of
// reporting them, so the bytes are checked first. Empty input gives an empty string, not nullopt.
std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const int32_t n = static_cast<int32_t>(bytes.size());
    int32_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        // Advances i past one sequence and sets c negative if it is ill-formed, such as a
        // truncated one at the end.
        U8_NEXT(p, i, n, c);
        if (c < 0) return std::nullopt;
    }
    return QString::fromUtf8(bytes);
}

}  // namespace morvelle::text
