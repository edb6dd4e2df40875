#include "Foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <QHash>
#include <QStringDecoder>

#include <memory>
#include <mutex>

namespace morvelle::text {

namespace {

// Read-only alias of a UTF-16 buffer: no copy.
icu::UnicodeString alias(QStringView s) {
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()));
}

QString fromIcu(const icu::UnicodeString& u) {
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

// Character break iterators are costly to make; keep one per thread.
icu::BreakIterator* characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> bi(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) bi.reset();
        return bi;
    }();
    return it.get();
}

// Whether a boundary lies at offset (0 < offset < size) when the unit before it is ASCII. After an
// ASCII character only LF after CR (GB3) and Extend, ZWJ or SpacingMark after a non-control (GB4,
// GB9, GB9a) stay in the same character, so no break iterator is needed.
bool boundaryAfterAscii(QStringView s, qsizetype offset) {
    const char16_t prev = s[offset - 1].unicode();
    const char16_t next = s[offset].unicode();
    if (prev == u'\r') return next != u'\n';
    if (prev < 0x20 || prev == 0x7F) return true;
    if (next < 0x80) return true;
    UChar32 c;
    U16_GET(s.utf16(), 0, offset, s.size(), c);
    const int32_t gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb != U_GCB_EXTEND && gcb != U_GCB_ZWJ && gcb != U_GCB_SPACING_MARK;
}

// Steps from one character boundary to the next, asking ICU only where ASCII does not decide.
class BoundaryWalker {
public:
    explicit BoundaryWalker(QStringView s) : m_s(s) {}

    // The boundary after pos (itself a boundary); s.size() at the end.
    qsizetype next(qsizetype pos) {
        const qsizetype n = m_s.size();
        if (pos >= n) return n;
        if (m_s[pos].unicode() < 0x80 && (pos + 1 == n || boundaryAfterAscii(m_s, pos + 1))) return pos + 1;
        if (!m_bi) {
            m_bi = characterIterator();
            if (!m_bi) return pos + 1;
            m_text = alias(m_s);
            m_bi->setText(m_text);
        }
        const int32_t r = m_bi->following(static_cast<int32_t>(pos));
        return r == icu::BreakIterator::DONE ? n : r;
    }

private:
    QStringView m_s;
    icu::UnicodeString m_text;
    icu::BreakIterator* m_bi = nullptr;
};

// Offset after the first n characters of s (s.size() when it has fewer).
qsizetype offsetAfter(QStringView s, qsizetype n) {
    BoundaryWalker walker(s);
    qsizetype pos = 0;
    for (qsizetype i = 0; i < n && pos < s.size(); ++i) pos = walker.next(pos);
    return pos;
}

bool isBoundary(QStringView s, qsizetype offset) {
    if (offset <= 0 || offset >= s.size()) return true;
    if (s[offset - 1].unicode() < 0x80) return boundaryAfterAscii(s, offset);
    icu::BreakIterator* bi = characterIterator();
    if (!bi) return true;
    icu::UnicodeString u = alias(s);
    bi->setText(u);
    return bi->isBoundary(static_cast<int32_t>(offset));
}

bool isAscii(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

char32_t firstScalar(QStringView s) {
    if (s.isEmpty()) return 0;
    const char16_t* p = s.utf16();
    UChar32 c;
    int32_t i = 0;
    U16_NEXT(p, i, s.size(), c);
    return static_cast<char32_t>(c);
}

// Blanks without a table lookup for the ASCII range.
bool blank(char32_t c) {
    if (c < 0x80) return c == u' ' || c == u'\t';
    return isBlank(c);
}

bool blankOrLineBreak(char32_t c) {
    if (c < 0x80) return c == u' ' || (c >= 0x09 && c <= 0x0D);
    return isBlankOrLineBreak(c);
}

template <typename Pred>
QStringView trimWith(QStringView s, Pred pred) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype i = start;
        UChar32 c;
        U16_NEXT(p, i, n, c);
        if (!pred(static_cast<char32_t>(c))) break;
        start = i;
    }
    qsizetype end = n;
    while (end > start) {
        qsizetype i = end;
        UChar32 c;
        U16_PREV(p, 0, i, c);
        if (!pred(static_cast<char32_t>(c))) break;
        end = i;
    }
    return s.mid(start, end - start);
}

QString trimString(const QString& s, QStringView t) {
    return t.size() == s.size() ? s : t.toString();
}

// ICU full case mappings of the root locale straight into a QString.
template <typename Map>
QString mapCase(QStringView s, Map map) {
    QString out(s.size() + 8, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = map(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                                   reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(length);
            continue;
        }
        if (U_FAILURE(status)) return s.toString();
        out.resize(length);
        return out;
    }
    return s.toString();
}

bool isTurkic(const QString& localeId) {
    const QString id = localeId.isEmpty() ? currentLocaleId() : localeId;
    qsizetype end = 0;
    while (end < id.size() && id[end] != u'_' && id[end] != u'-' && id[end] != u'@') ++end;
    const QStringView language = QStringView(id).left(end);
    return language == u"tr" || language == u"az";
}

const icu::Normalizer2* nfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

QString& localeOverride() {
    static QString value;
    return value;
}
std::mutex g_localeMutex;

// Collation for comparisons. The POSIX locale (LANG=C) collates by code point with capitals first,
// which no user means by "case-insensitive": compare as the root locale does there.
icu::Locale localeFor(const QString& localeId) {
    const QString id = localeId.isEmpty() ? currentLocaleId() : localeId;
    if (id.startsWith(QLatin1String("en_US_POSIX")) || id == QLatin1String("c") || id == QLatin1String("C"))
        return icu::Locale::getRoot();
    return icu::Locale(id.toUtf8().constData());
}

}  // namespace

qsizetype graphemeCount(QStringView s) {
    BoundaryWalker walker(s);
    qsizetype count = 0;
    for (qsizetype pos = 0; pos < s.size(); pos = walker.next(pos)) ++count;
    return count;
}

QList<qsizetype> graphemeBoundaries(const QString& s) {
    QList<qsizetype> out{0};
    BoundaryWalker walker(s);
    for (qsizetype pos = 0; pos < s.size();) {
        pos = walker.next(pos);
        out.append(pos);
    }
    return out;
}

bool isCharacterBoundary(QStringView s, qsizetype offset) {
    return isBoundary(s, offset);
}

qsizetype indexOfWhole(QStringView s, QStringView needle, qsizetype from) {
    if (needle.isEmpty()) return -1;
    // One forward walk over the boundaries for all candidates: asking the break iterator about
    // each offset afresh can rescan the text from its start (a long run of marks), which made
    // this quadratic.
    BoundaryWalker walker(s);
    qsizetype boundary = 0;
    for (qsizetype i = s.indexOf(needle, from); i >= 0; i = s.indexOf(needle, i + 1)) {
        while (boundary < i) boundary = walker.next(boundary);
        if (boundary != i) continue;
        qsizetype end = boundary;
        while (end < i + needle.size()) end = walker.next(end);
        if (end == i + needle.size()) return i;
    }
    return -1;
}

// A text of at most n UTF-16 units has at most n characters.
QString graphemePrefix(const QString& s, qsizetype n) {
    if (s.size() <= n) return s;
    return s.left(offsetAfter(s, n));
}

QString dropGraphemes(const QString& s, qsizetype n) {
    if (s.size() <= n) return {};
    return s.mid(offsetAfter(s, n));
}

QString dropLastGraphemes(const QString& s, qsizetype n) {
    if (n <= 0) return s;
    const QList<qsizetype> b = graphemeBoundaries(s);
    const qsizetype keep = b.size() - 1 - n;
    if (keep <= 0) return {};
    return s.left(b[keep]);
}

QString firstGrapheme(const QString& s) {
    return graphemePrefix(s, 1);
}

bool hasPrefix(QStringView s, QStringView prefix) {
    if (prefix.isEmpty()) return true;
    if (!s.startsWith(prefix)) return false;
    return isBoundary(s, prefix.size());
}

bool hasSuffix(QStringView s, QStringView suffix) {
    if (suffix.isEmpty()) return true;
    if (!s.endsWith(suffix)) return false;
    return isBoundary(s, s.size() - suffix.size());
}

bool isBlank(char32_t c) {
    return c == 0x09 || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isBlankOrLineBreak(char32_t c) {
    if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85) return true;
    const int8_t t = u_charType(static_cast<UChar32>(c));
    return t == U_SPACE_SEPARATOR || t == U_LINE_SEPARATOR || t == U_PARAGRAPH_SEPARATOR;
}

bool isAlphanumeric(char32_t c) {
    if (c < 0x80) return (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'z');
    const int32_t mask = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0;
}

bool isAlphabetic(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool hasNumericType(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isPunctuation(char32_t c) {
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_P_MASK) != 0;
}

bool isLetterCharacter(const QString& grapheme) {
    return !grapheme.isEmpty() && isAlphabetic(firstScalar(grapheme));
}

bool isNumberCharacter(const QString& grapheme) {
    return !grapheme.isEmpty() && hasNumericType(firstScalar(grapheme));
}

bool containsLetterOrNumberCharacter(const QString& s) {
    const QList<qsizetype> b = graphemeBoundaries(s);
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        const char32_t c = firstScalar(s.mid(b[i], 2));
        if (isAlphabetic(c) || hasNumericType(c)) return true;
    }
    return false;
}

// Lambdas rather than function pointers, so the tests inline into the trimming loops.
QStringView trimmed(QStringView s) {
    // Most lines start and end with an ASCII character that is not blank.
    const auto plain = [](char16_t c) { return c < 0x80 && c != u' ' && c != u'\t'; };
    if (!s.isEmpty() && plain(s.front().unicode()) && plain(s.back().unicode())) return s;
    return trimWith(s, [](char32_t c) { return blank(c); });
}
QString trimmed(const QString& s) {
    return trimString(s, trimmed(QStringView(s)));
}

QStringView trimmedAsciiWhitespace(QStringView s) {
    const auto white = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (!s.isEmpty() && white(s.front())) s = s.sliced(1);
    while (!s.isEmpty() && white(s.back())) s.chop(1);
    return s;
}

QStringView trimmedWhitespaceAndNewlines(QStringView s) {
    return trimWith(s, [](char32_t c) { return blankOrLineBreak(c); });
}
QString trimmedWhitespaceAndNewlines(const QString& s) {
    return trimString(s, trimmedWhitespaceAndNewlines(QStringView(s)));
}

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
    if (runStart >= 0) runs.append(s.mid(runStart));
    return runs;
}

QString lowercased(const QString& s) {
    if (isAscii(s)) return s.toLower();
    return mapCase(s, [](UChar* d, int32_t cap, const UChar* src, int32_t n, UErrorCode* st) {
        return u_strToLower(d, cap, src, n, "", st);
    });
}

QString uppercased(const QString& s) {
    if (isAscii(s)) return s.toUpper();
    return mapCase(s, [](UChar* d, int32_t cap, const UChar* src, int32_t n, UErrorCode* st) {
        return u_strToUpper(d, cap, src, n, "", st);
    });
}

QString nfc(const QString& s) {
    const icu::Normalizer2* n = nfcNormalizer();
    if (!n) return s;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString u = alias(s);
    if (n->isNormalized(u, status) && U_SUCCESS(status)) return s;
    status = U_ZERO_ERROR;
    icu::UnicodeString out = n->normalize(u, status);
    return U_SUCCESS(status) ? fromIcu(out) : s;
}

bool canonicallyEqual(const QString& a, const QString& b) {
    return a == b || nfc(a) == nfc(b);
}

size_t canonicalHash(const QString& s) {
    return qHash(nfc(s));
}

namespace {

char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? c + 0x20 : c;
}

// The first offset from `from` on where the ASCII needle matches s case-insensitively, unit by
// unit (a unit that is not ASCII matches nothing); -1 when there is none.
qsizetype asciiCaseInsensitiveIndexOf(QStringView s, QStringView needle, qsizetype from) {
    const qsizetype n = needle.size();
    for (qsizetype i = from; i + n <= s.size(); ++i) {
        qsizetype j = 0;
        while (j < n && asciiLower(s[i + j].unicode()) == asciiLower(needle[j].unicode())) ++j;
        if (j == n) return i;
    }
    return -1;
}

// Whether case folding and NFC turn no scalar of s that is not ASCII into ASCII: then a match of
// an ASCII needle in the folded text lies within a run of ASCII of s.
bool foldsApartFromAscii(QStringView s) {
    const char16_t* p = s.utf16();
    for (qsizetype i = 0; i < s.size();) {
        UChar32 c;
        U16_NEXT(p, i, s.size(), c);
        if (c < 0x80) continue;
        if (u_hasBinaryProperty(c, UCHAR_CHANGES_WHEN_CASEFOLDED) ||
            u_getIntPropertyValue(c, UCHAR_NFC_QUICK_CHECK) == UNORM_NO)
            return false;
    }
    return true;
}

}  // namespace

bool localizedCaseInsensitiveContains(const QString& haystack, const QString& needle, const QString& localeId) {
    if (needle.isEmpty()) return false;
    if (haystack.isEmpty()) return false;
    // Case folding, not collation: in some locales (en_US_POSIX, ICU's default without LANG)
    // upper and lower case differ at the primary level. Turkic locales fold I to dotless i.
    // ASCII folds unit by unit, and no locale makes two ASCII letters equal that differ in more
    // than case: without a case-insensitive ASCII match the locale need not be asked.
    const bool asciiNeedle = isAscii(needle);
    const bool asciiHaystack = isAscii(haystack);
    if (asciiNeedle && asciiCaseInsensitiveIndexOf(haystack, needle, 0) < 0 &&
        (asciiHaystack || foldsApartFromAscii(haystack)))
        return false;
    const bool turkic = isTurkic(localeId);
    if (!turkic && asciiNeedle && asciiHaystack) {
        for (qsizetype i = asciiCaseInsensitiveIndexOf(haystack, needle, 0); i >= 0;
             i = asciiCaseInsensitiveIndexOf(haystack, needle, i + 1))
            if (isBoundary(haystack, i) && isBoundary(haystack, i + needle.size())) return true;
        return false;
    }
    const uint32_t options = turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    const auto fold = [options](const QString& s) {
        return nfc(mapCase(s, [options](UChar* d, int32_t cap, const UChar* src, int32_t n, UErrorCode* st) {
            return u_strFoldCase(d, cap, src, n, options, st);
        }));
    };
    // Folding ASCII lowercases it, except the Turkic capital I.
    const bool plainNeedle = asciiNeedle && !(turkic && needle.contains(u'I'));
    return indexOfWhole(fold(haystack), plainNeedle ? needle.toLower() : fold(needle)) >= 0;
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
        std::lock_guard lock(g_localeMutex);
        if (!localeOverride().isEmpty()) return localeOverride();
    }
    return QString::fromUtf8(icu::Locale::getDefault().getName());
}

void setCurrentLocaleOverride(const QString& localeId) {
    std::lock_guard lock(g_localeMutex);
    localeOverride() = localeId;
}

std::optional<QString> decodeUtf8(const QByteArray& bytes) {
    // Qt's decoder rejects overlong forms, surrogates, values above U+10FFFF and, being stateless,
    // a sequence cut off at the end. QString::fromUtf8 would also drop a leading byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace morvelle::text
