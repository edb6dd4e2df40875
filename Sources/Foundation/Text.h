#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

// Text rules stated in Unicode terms, over ICU. Counts and cuts are in user-perceived
// characters (extended grapheme clusters); case mappings are locale-independent.
namespace morvelle::text {

// ---- user-perceived characters
qsizetype graphemeCount(QStringView s);
// The first n characters (all of s when it has fewer).
QString graphemePrefix(const QString& s, qsizetype n);
// s without its first n characters.
QString dropGraphemes(const QString& s, qsizetype n);
// s without its last n characters.
QString dropLastGraphemes(const QString& s, qsizetype n);
// The first character of s (empty when s is).
QString firstGrapheme(const QString& s);
// Whole-character prefix and suffix tests: "e" is not a prefix of "é" written as e + U+0301.
bool hasPrefix(QStringView s, QStringView prefix);
bool hasSuffix(QStringView s, QStringView suffix);
// UTF-16 offsets of every character boundary, 0 and s.size() included.
QList<qsizetype> graphemeBoundaries(const QString& s);
// Whether a character boundary lies at the UTF-16 offset (0 and s.size() always are).
bool isCharacterBoundary(QStringView s, qsizetype offset);
// UTF-16 offset of the first occurrence of needle that starts and ends on character boundaries,
// searching from the offset `from`; -1 when there is none.
qsizetype indexOfWhole(QStringView s, QStringView needle, qsizetype from = 0);

// ---- character classes (per Unicode scalar)
// Blanks: general category Zs and U+0009.
bool isBlank(char32_t c);
// Blanks and line breaks: general category Z, U+0009, U+000A..U+000D, U+0085.
bool isBlankOrLineBreak(char32_t c);
// Line breaks: U+000A..U+000D, U+0085, U+2028, U+2029.
bool isLineBreak(char32_t c);
// General categories L, M and N.
bool isAlphanumeric(char32_t c);
bool isAlphabetic(char32_t c);
// Has a Unicode numeric type (decimal, digit or numeric).
bool hasNumericType(char32_t c);
// General category P (connector, dash, open, close, initial, final and other punctuation).
bool isPunctuation(char32_t c);
// A character whose first scalar is Alphabetic / has a numeric type.
bool isLetterCharacter(const QString& grapheme);
bool isNumberCharacter(const QString& grapheme);
bool containsLetterOrNumberCharacter(const QString& s);

// ---- trimming and splitting
// Blanks removed at both ends (the view overloads copy nothing).
QString trimmed(const QString& s);
QStringView trimmed(QStringView s);
// ASCII white space (space, tab, CR, LF, vertical tab, form feed) removed at both ends: the blanks
// of formats read the way their C readers do, such as desktop entries.
QStringView trimmedAsciiWhitespace(QStringView s);
// Blanks and line breaks removed at both ends.
QString trimmedWhitespaceAndNewlines(const QString& s);
QStringView trimmedWhitespaceAndNewlines(QStringView s);
// Splits at every single line-break character (CR LF leaves an empty line after it).
QStringList splitLines(const QString& s);
// The runs of alphanumeric scalars, in order (what is left after splitting at every other scalar).
QStringList alphanumericRuns(const QString& s);

// ---- case and normalisation
QString lowercased(const QString& s);
QString uppercased(const QString& s);
QString nfc(const QString& s);
bool canonicallyEqual(const QString& a, const QString& b);
size_t canonicalHash(const QString& s);

// ---- locale-aware comparisons (localeId empty: the user's current locale)
bool localizedCaseInsensitiveContains(const QString& haystack, const QString& needle, const QString& localeId = {});
// <0, 0, >0 like strcmp, case-insensitive in the locale's collation.
int localizedCaseInsensitiveCompare(const QString& a, const QString& b, const QString& localeId = {});

// The user's current locale as an ICU id ("en_US"), overridable for tests.
QString currentLocaleId();
void setCurrentLocaleOverride(const QString& localeId);

// Valid UTF-8 to text, a leading byte-order mark kept as U+FEFF; absent for any ill-formed sequence.
std::optional<QString> decodeUtf8(const QByteArray& bytes);

}  // namespace morvelle::text
