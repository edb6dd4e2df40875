#include "MorvelleCore/Briefs/Briefing.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"

#include <QHash>
#include <QVarLengthArray>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace morvelle {

namespace {

using text::hasPrefix;
using text::hasSuffix;
using text::trimmed;

// ASCII to its key form: letters lowercased, digits kept, 0 for everything else.
constexpr std::array<char16_t, 128> kAsciiKey = [] {
    std::array<char16_t, 128> table{};
    for (char16_t c = u'0'; c <= u'9'; ++c) table[c] = c;
    for (char16_t c = u'a'; c <= u'z'; ++c) table[c] = table[c - 0x20] = c;
    return table;
}();

bool isLineBreakUnit(char16_t c) {
    if (c > 0x0D && c < 0x85) return false;  // most text: one test
    return c >= 0x0A && (c <= 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029);
}

// Whether s holds a line break other than LF. No early exit, so the loop vectorises.
bool hasOtherLineBreaks(QStringView s) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    unsigned found = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const uint16_t c = p[i];
        found |= (uint16_t(c - 0x0B) <= 2) | (c == 0x85) | ((c & 0xFFFE) == 0x2028);
    }
    return found != 0;
}

// The offset of the first unit c of p[from, n), or n. memchr finds c's low byte at library speed;
// a unit of another character holding that byte is stepped over.
qsizetype findUnit(const char16_t* p, qsizetype from, qsizetype n, char16_t c) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(p);
    for (qsizetype at = from * 2; at < n * 2;) {
        const void* found = std::memchr(bytes + at, c & 0xFF, static_cast<size_t>(n * 2 - at));
        if (!found) return n;
        const qsizetype offset = static_cast<const unsigned char*>(found) - bytes;
        if (p[offset / 2] == c) return offset / 2;
        at = offset + 1;
    }
    return n;
}

qsizetype findUnit(QStringView s, qsizetype from, char16_t c) {
    return findUnit(s.utf16(), from, s.size(), c);
}

// Calls f with every line of s, split at every single line-break character (as splitLines does),
// without copying the lines. Bodies read from files hold LF only, which memchr finds fast.
template <typename F>
void forEachLine(QStringView s, F f) {
    const char16_t* p = s.utf16();
    const qsizetype n = s.size();
    qsizetype start = 0;
    if (!hasOtherLineBreaks(s)) {
        for (qsizetype i; (i = findUnit(p, start, n, u'\n')) < n; start = i + 1) f(s.sliced(start, i - start));
        f(s.sliced(start));
        return;
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (!isLineBreakUnit(p[i])) continue;
        f(s.sliced(start, i - start));
        start = i + 1;
    }
    f(s.sliced(start));
}

// Whether s[i] is ASCII and the first scalar of its character: only a Prepend character (never
// ASCII) could pull it into the character before.
bool startsAsciiCharacter(QStringView s, qsizetype i) {
    return s[i].unicode() < 0x80 && (i == 0 || s[i - 1].unicode() < 0x80);
}

// Whether s begins with the text p as whole characters. p ends with a printable ASCII character,
// which only a non-ASCII scalar after it could join into one character.
template <qsizetype N>
bool startsWithWhole(QStringView s, const char16_t (&p)[N]) {
    constexpr qsizetype n = N - 1;
    if (s.size() < n) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (s[i].unicode() != p[i]) return false;
    return s.size() == n || s[n].unicode() < 0x80 || text::isCharacterBoundary(s, n);
}

// "### ", "#### " and "## " headings (in that order of tests) to their titles. The markers are
// whole characters by themselves, so "without its first n characters" drops their UTF-16 units.
std::optional<QString> markedHeadingTitle(QStringView t) {
    if (startsWithWhole(t, u"### ")) return trimmed(t.sliced(4)).toString();
    if (startsWithWhole(t, u"#### ")) return trimmed(t.sliced(5)).toString();
    if (startsWithWhole(t, u"## ")) return trimmed(t.sliced(3)).toString();
    return std::nullopt;
}

// Sections the card never shows: the action-item lists and the "WRK"/"PRSNL" task lists,
// whose checkbox lines become todos instead.
bool isHiddenTitle(const QString& title) {
    if (text::localizedCaseInsensitiveContains(title, QStringLiteral("action items"))) return true;
    // More than five letter characters spell something longer than "prsnl". An ASCII letter
    // that starts the title or follows ASCII starts a letter character of its own.
    int asciiLetters = 0;
    for (qsizetype i = 0; i < title.size(); ++i)
        if (startsAsciiCharacter(title, i) &&
            ((title[i].unicode() | 0x20) >= u'a' && (title[i].unicode() | 0x20) <= u'z') && ++asciiLetters > 5)
            return false;
    const QString lower = text::lowercased(title);
    const QList<qsizetype> b = text::graphemeBoundaries(lower);
    QString letters;
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        const QString character = lower.mid(b[i], b[i + 1] - b[i]);
        if (!text::isLetterCharacter(character)) continue;
        letters += character;
        if (letters.size() > 5) return false;
    }
    return letters == u"wrk" || letters == u"prsnl";
}

// Whether the uppercased text can begin with "WRK " or "PRSNL ": only a w or p (either case) maps
// to a whole "W" or "P" among ASCII starts; anything else non-ASCII is left to the full mapping.
bool mayStartWithWordTag(QStringView r) {
    if (r.isEmpty()) return false;
    const char16_t c = r[0].unicode();
    return c >= 0x80 || (c | 0x20) == u'w' || (c | 0x20) == u'p';
}

}  // namespace

// ---- BriefingItem

BriefingItem::BriefingItem(const QString& md) : id(key(md)), markdown(md) {}

namespace {

// Where a key is being written: d[0, length) so far, and whether units were dropped since the
// last kept one.
struct KeyOutput {
    char16_t* d;
    qsizetype length = 0;
    bool gap = false;  // a dash is due before the next kept unit (once the key has begun)
};

// One ASCII unit into the key, without a branch on its kind (whose mix in prose no predictor
// guesses). `started` is kept apart from length so that each step adds to length and no more.
inline void keyAsciiUnit(char16_t u, char16_t* d, qsizetype& length, unsigned& started, unsigned& pending) {
    const char16_t k = kAsciiKey[u];
    const unsigned keep = k != 0;
    d[length] = u'-';
    length += keep & pending;
    d[length] = k;
    length += keep;
    started |= keep;
    pending = (keep ^ 1u) & started;
}

// Keys the run of ASCII units from p[i] on, until a unit that is not ASCII or the end; returns
// where it stopped, or -1 once the key holds more than `limit` units. A function of its own, so
// the loop keeps everything in registers. Eight units known to be ASCII go without a test each,
// and the limit is looked at after them: the key only grows, so its first units stay right.
Q_NEVER_INLINE qsizetype keyAsciiRun(const char16_t* p, qsizetype i, qsizetype n, KeyOutput& out, qsizetype limit) {
    char16_t* const d = out.d;
    qsizetype length = out.length;
    unsigned started = length > 0;
    unsigned pending = out.gap && started;
    for (; i + 8 <= n; i += 8) {
        uint64_t low, high;
        std::memcpy(&low, p + i, sizeof low);
        std::memcpy(&high, p + i + 4, sizeof high);
        if ((low | high) & 0xFF80FF80FF80FF80) break;
        for (qsizetype k = 0; k < 8; ++k) keyAsciiUnit(p[i + k], d, length, started, pending);
        if (length > limit) return -1;
    }
    for (; i < n && p[i] < 0x80; ++i) {
        keyAsciiUnit(p[i], d, length, started, pending);
        if (length > limit) return -1;
    }
    out.length = length;
    out.gap = pending;
    return i;
}

// The key of a text; lowered says it is lowercased already. Root-locale lowercasing maps scalar
// by scalar except for U+0130 (two scalars) and the final-sigma context of U+03A3: a text
// holding those is lowercased whole first.
QString keyOf(const QString& source, bool lowered) {
    // Lowercase, then keep the runs of letters, marks and numbers joined by "-", in one pass.
    const auto* p = reinterpret_cast<const char16_t*>(source.utf16());
    const qsizetype n = source.size();
    // Every kept scalar takes at most 2 units for each unit it came from, every "-" stands for
    // at least one dropped unit: 2n units are enough (the ASCII loop writes one unit ahead).
    QVarLengthArray<char16_t, 512> buffer(2 * n + 2);
    KeyOutput out{buffer.data()};
    // While the key is ASCII its letters, digits and "-" are one character each, and once an ASCII
    // unit follows the 100th no mark can join that character any more: the first 100 units are it.
    qsizetype asciiLimit = 100;
    for (qsizetype i = 0;;) {
        i = keyAsciiRun(p, i, n, out, asciiLimit);
        if (i < 0) return QString(reinterpret_cast<const QChar*>(out.d), 100);
        if (i >= n) break;
        UChar32 c;
        U16_NEXT(p, i, n, c);
        if (!lowered) {
            if (c == 0x0130 || c == 0x03A3) return keyOf(text::lowercased(source), true);
            c = u_tolower(c);
        }
        if (!text::isAlphanumeric(static_cast<char32_t>(c))) {
            out.gap = true;
            continue;
        }
        asciiLimit = std::numeric_limits<qsizetype>::max();
        if (out.gap && out.length > 0) out.d[out.length++] = u'-';
        out.gap = false;
        if (U_IS_BMP(c)) {
            out.d[out.length++] = static_cast<char16_t>(c);
        } else {
            out.d[out.length++] = U16_LEAD(c);
            out.d[out.length++] = U16_TRAIL(c);
        }
    }
    // A text of at most 100 UTF-16 units has at most 100 characters.
    const QString key(reinterpret_cast<const QChar*>(out.d), out.length);
    return out.length <= 100 ? key : text::graphemePrefix(key, 100);
}

}  // namespace

QString BriefingItem::key(const QString& textIn) {
    return keyOf(textIn, false);
}

namespace {

// Whether s has at least n characters. ASCII other than CR is one character per unit.
bool hasAtLeastCharacters(QStringView s, qsizetype n) {
    if (s.size() < n) return false;
    for (const QChar c : s)
        if (c.unicode() >= 0x80 || c == u'\r') return text::graphemeCount(s) >= n;
    return true;
}

// The first " — " of s that is whole characters, or -1.
qsizetype indexOfDashSeparator(QStringView s) {
    for (qsizetype dash = findUnit(s, 1, u'\u2014'); dash + 1 < s.size(); dash = findUnit(s, dash + 1, u'\u2014')) {
        if (s[dash - 1] != u' ' || s[dash + 1] != u' ') continue;
        // Whole when a character starts at the first space and one ends after the last: asked
        // there only, not of every character before.
        const qsizetype start = dash - 1, end = dash + 2;
        const bool before = start == 0 || s[start - 1].unicode() < 0x80 || text::isCharacterBoundary(s, start);
        if (before && (end == s.size() || text::isCharacterBoundary(s, end))) return start;
    }
    return -1;
}

// The first "**" of s from `from` on, or -1.
qsizetype indexOfStars(QStringView s, qsizetype from) {
    for (qsizetype i = findUnit(s, from, u'*'); i + 1 < s.size(); i = findUnit(s, i + 1, u'*'))
        if (s[i + 1] == u'*') return i;
    return -1;
}

// s without every "**" (left to right, not overlapping) and then without every backtick: one pass
// gives the same, as a pair of stars is found among the original units either way.
QString withoutStarsAndBackticks(const QString& s) {
    if (indexOfStars(s, 0) < 0 && findUnit(s, 0, u'`') == s.size()) return s;
    QString out(s.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'`') continue;
        if (s[i] == u'*' && i + 1 < s.size() && s[i + 1] == u'*') {
            ++i;
            continue;
        }
        *d++ = s[i];
    }
    out.truncate(d - out.data());
    return out;
}

}  // namespace

QString BriefingItem::suggestedTodoText() const {
    // The first match of "\*\*([^*]+)\*\*": from each "**", the run up to the next "*" must be
    // non-empty and followed by "**". A run ending at a single "*" cannot match from that start.
    const QString& md = markdown;
    for (qsizetype i = indexOfStars(md, 0); i >= 0; i = indexOfStars(md, i + 1)) {
        const qsizetype j = findUnit(md, i + 2, u'*');
        if (j == i + 2 || j + 1 >= md.size() || md.at(j + 1) != u'*') continue;
        // Without its first 2 and last 2 characters: when ASCII follows the opening stars and
        // precedes the closing ones, each star is a character of its own.
        const QString inner = md.at(i + 2).unicode() < 0x80 && md.at(j - 1).unicode() < 0x80
                                  ? trimmed(QStringView(md).sliced(i + 2, j - i - 2)).toString()
                                  : trimmed(text::dropLastGraphemes(text::dropGraphemes(md.mid(i, j + 2 - i), 2), 2));
        if (hasAtLeastCharacters(inner, 8)) return inner;
        break;
    }
    const QString plain = withoutStarsAndBackticks(md);
    const qsizetype dash = indexOfDashSeparator(plain);
    return trimmed(dash >= 0 ? plain.left(dash) : text::graphemePrefix(plain, 100));
}

bool BriefingItem::operator==(const BriefingItem& o) const {
    return text::canonicallyEqual(id, o.id) && text::canonicallyEqual(markdown, o.markdown);
}

// ---- Briefing

std::optional<QString> Briefing::boldHeaderTitle(QStringView t) {
    // Every rule below is a condition for a title, so the cheap ones go first: almost every line
    // fails to end with "**" or "**:", and most others have words before their first "**".
    const qsizetype end = !t.isEmpty() && t.back() == u':' ? t.size() - 1 : t.size();
    if (end < 2 || t[end - 1] != u'*' || t[end - 2] != u'*') return std::nullopt;
    QStringView s = t;
    if (hasSuffix(s, u":")) s.chop(1);
    if (!hasSuffix(s, u"**")) return std::nullopt;

    const qsizetype open = text::indexOfWhole(s, u"**");
    const QStringView prefixView = trimmed(s.left(open));
    for (qsizetype i = 0; i < prefixView.size(); ++i)
        if (startsAsciiCharacter(prefixView, i) && text::isAlphanumeric(prefixView[i].unicode())) return std::nullopt;
    const QString prefix = prefixView.toString();
    if (text::graphemeCount(prefix) > 4 || text::containsLetterOrNumberCharacter(prefix)) return std::nullopt;

    // rest ends with a whole "**", so dropping its last 2 characters drops those 2 units.
    const QStringView rest = s.mid(open + 2);
    if (!hasSuffix(rest, u"**")) return std::nullopt;
    const QStringView inner = trimmed(rest.chopped(2));
    if (inner.isEmpty() || text::indexOfWhole(inner, u"*") >= 0) return std::nullopt;

    const qsizetype length = text::graphemeCount(s);
    if (length < 5 || length > 80) return std::nullopt;
    return prefix.isEmpty() ? inner.toString() : QString(prefix).append(u' ').append(inner);
}

// decorate() of the line, read the way splitBody() reads it: "- " bullets in display form, and
// lines already written with "• ", start bullets.
Briefing::DisplayLine Briefing::decorate(QStringView line, QStringView t) {
    if (t.isEmpty()) return {line, t, false};
    const char16_t first = t[0].unicode();
    if (first == u'-' && startsWithWhole(t, u"- ") && !startsWithWhole(t, u"- ["))
        return {t.sliced(2), t.sliced(2), true};
    if (first == u'\u2022' && startsWithWhole(t, u"\u2022 ")) return {t.sliced(2), t.sliced(2), true};
    return {line, t, false};
}

namespace {

QChar* append(QChar* out, QStringView s) {
    std::copy(s.begin(), s.end(), out);
    return out + s.size();
}

// The lines joined with "\n" and trimmed of blanks and line breaks. Lines hold no line breaks,
// so that runs from the first non-blank character of the first non-blank line to the last one
// of the last non-blank line.
template <typename Line>
QString joinedTrimmed(const Line* begin, const Line* end) {
    while (begin != end && begin->trimmed.isEmpty()) ++begin;
    while (end != begin && (end - 1)->trimmed.isEmpty()) --end;
    if (begin == end) return {};
    if (end - begin == 1) return begin->trimmed.toString();
    const QStringView head = begin->text.sliced(begin->trimmed.data() - begin->text.data());
    const Line& last = *(end - 1);
    const QStringView tail = last.text.first(last.trimmed.data() + last.trimmed.size() - last.text.data());
    qsizetype size = head.size() + 1 + tail.size();
    for (const Line* line = begin + 1; line != end - 1; ++line) size += line->text.size() + 1;
    QString out(size, Qt::Uninitialized);
    QChar* d = append(out.data(), head);
    for (const Line* line = begin + 1; line != end - 1; ++line) {
        *d++ = u'\n';
        d = append(d, line->text);
    }
    *d++ = u'\n';
    append(d, tail);
    return out;
}

}  // namespace

std::pair<QString, QList<BriefingItem>> Briefing::splitBody(const DisplayLine* begin, const DisplayLine* end,
                                                            qsizetype bullets) {
    const DisplayLine* firstBullet = begin;
    while (firstBullet != end && !firstBullet->bullet) ++firstBullet;
    QList<BriefingItem> items;
    items.reserve(bullets);
    for (const DisplayLine* line = firstBullet; line != end;) {
        // Continuation, checkbox and numbered lines after a bullet all join it, trimmed, after one
        // space; empty lines are dropped. The text is made once, at its final size.
        const DisplayLine* next = line + 1;
        qsizetype size = line->text.size();
        for (; next != end && !next->bullet; ++next)
            if (!next->trimmed.isEmpty()) size += 1 + next->trimmed.size();
        if (size == line->text.size()) {
            items.append(BriefingItem(line->text.toString()));
        } else {
            QString text(size, Qt::Uninitialized);
            QChar* d = append(text.data(), line->text);
            for (const DisplayLine* more = line + 1; more != next; ++more) {
                if (more->trimmed.isEmpty()) continue;
                *d++ = u' ';
                d = append(d, more->trimmed);
            }
            items.append(BriefingItem(text));
        }
        line = next;
    }
    return {joinedTrimmed(begin, firstBullet), std::move(items)};
}

QList<BriefingSection> Briefing::sections() const {
    struct Open {
        QString title;
        qsizetype first = 0;  // its lines in `lines`
        qsizetype end = 0;
        qsizetype bullets = 0;
        bool hasContent = false;  // its lines, joined with nothing between them, are not blank
        bool hidden = false;      // dropped by the hide filter whatever it holds
    };
    // The lines of every kept section, one after the other; kept from call to call so a brief is
    // read without growing a list.
    thread_local std::vector<DisplayLine> lines;
    lines.clear();
    QVarLengthArray<Open, 16> kept;
    auto opened = [](QString title, qsizetype first) {
        const bool hidden = isHiddenTitle(title);
        return Open{std::move(title), first, first, 0, false, hidden};
    };
    Open open = opened(QStringLiteral("Overview"), 0);
    auto close = [&](QString nextTitle) {
        open.end = static_cast<qsizetype>(lines.size());
        if (open.hasContent && !open.hidden)
            kept.append(std::move(open));
        else
            lines.resize(static_cast<size_t>(open.first));
        open = opened(std::move(nextTitle), static_cast<qsizetype>(lines.size()));
    };
    forEachLine(markdown, [&](QStringView line) {
        const QStringView t = trimmed(line);
        if (!t.isEmpty()) {
            if (t[0] == u'#') {
                if (std::optional<QString> title = markedHeadingTitle(t)) return close(std::move(*title));
            }
            if (std::optional<QString> title = boldHeaderTitle(t)) return close(std::move(*title));
            if (t.size() == 3 && t[0] == u'-' && t[1] == u'-' && t[2] == u'-') return;
            // A line that is not blank; its display form is not blank either.
            open.hasContent = true;
        }
        // A hidden section's lines are never read.
        if (open.hidden) return;
        const DisplayLine display = decorate(line, t);
        open.bullets += display.bullet ? 1 : 0;
        lines.push_back(display);
    });
    close({});

    QList<BriefingSection> out;
    out.reserve(kept.size());
    for (Open& section : kept) {
        auto [intro, items] = splitBody(lines.data() + section.first, lines.data() + section.end, section.bullets);
        out.append(BriefingSection{static_cast<int>(out.size()), std::move(section.title), std::move(intro),
                                   std::move(items)});
    }
    // The views point into markdown; a very long brief does not keep its line table.
    if (lines.capacity() > 65536) std::vector<DisplayLine>().swap(lines);
    return out;
}

namespace {

// The first "]" of t from offset `from` that is a whole character.
qsizetype closingBracket(QStringView t, qsizetype from) {
    const qsizetype i = t.indexOf(u']', from);
    if (i < 0) return -1;
    // A "]" between two ASCII units stands alone (the unit before it is no CR or control here).
    const bool asciiBefore = t[i - 1].unicode() < 0x80 && t[i - 1].unicode() >= 0x20;
    const bool asciiAfter = i + 1 == t.size() || t[i + 1].unicode() < 0x80;
    if (asciiBefore && asciiAfter) return i;
    return text::indexOfWhole(t, u"]", from);
}

// The word tag at the start of r ("WRK " or "PRSNL " of r uppercased) and the characters it takes;
// 0 when there is none.
std::pair<std::optional<QString>, qsizetype> wordTag(QStringView r) {
    // Uppercasing is scalar by scalar in the root locale; an ASCII start is uppercased as ASCII,
    // and an ASCII unit after the tag's space leaves that space a character of its own.
    const auto asciiUpperStarts = [r](QStringView word) {
        const qsizetype n = word.size();
        if (r.size() < n || (r.size() > n && r[n].unicode() >= 0x80)) return std::optional<bool>();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = r[i].unicode();
            if (c >= 0x80) return std::optional<bool>();
            if ((c >= u'a' && c <= u'z' ? c - 0x20 : c) != word[i].unicode()) return std::optional<bool>(false);
        }
        return std::optional<bool>(true);
    };
    const std::optional<bool> wrk = asciiUpperStarts(u"WRK ");
    if (wrk && *wrk) return {QStringLiteral("WRK"), 4};
    const std::optional<bool> prsnl = asciiUpperStarts(u"PRSNL ");
    if (prsnl && *prsnl) return {QStringLiteral("PRSNL"), 6};
    if (wrk && prsnl) return {std::nullopt, 0};
    // Only a w or p (either case) maps to a whole "W" or "P" among ASCII starts; anything
    // non-ASCII is left to the full mapping.
    if (!mayStartWithWordTag(r)) return {std::nullopt, 0};
    const QString upper = text::uppercased(r.toString());
    if (hasPrefix(upper, u"WRK ")) return {QStringLiteral("WRK"), -4};
    if (hasPrefix(upper, u"PRSNL ")) return {QStringLiteral("PRSNL"), -6};
    return {std::nullopt, 0};
}

}  // namespace

QList<BriefingActionItem> Briefing::actionItems() const {
    const QStringView wrkEmoji = u"\U0001F4BC", homeEmoji = u"\U0001F3E0";
    QList<BriefingActionItem> out;
    forEachLine(markdown, [&](QStringView line) {
        QStringView t = trimmed(line);
        // Cheap tests first: a checkbox line starts with "-" or "[".
        if (t.isEmpty() || (t[0] != u'-' && t[0] != u'[')) return;
        if (t[0] == u'-') {
            if (!startsWithWhole(t, u"- ")) return;
            t = trimmed(t.sliced(2));
        }
        if (!startsWithWhole(t, u"[")) return;
        const qsizetype close = closingBracket(t, 1);
        if (close < 0) return;
        const QStringView markText = trimmed(t.sliced(1, close - 1));
        const bool done = !markText.isEmpty();
        if (done) {
            const bool x = markText.size() == 1 && (markText[0] == u'x' || markText[0] == u'X');
            if (!x && (markText[0].unicode() < 0x80 || text::lowercased(markText.toString()) != u"x")) return;
        }

        QStringView r = trimmed(t.sliced(close + 1));
        std::optional<QString> tag;
        if (hasPrefix(r, wrkEmoji)) {
            tag = QStringLiteral("WRK");
            r = trimmed(r.sliced(wrkEmoji.size()));
        } else if (hasPrefix(r, homeEmoji)) {
            tag = QStringLiteral("PRSNL");
            r = trimmed(r.sliced(homeEmoji.size()));
        }
        // A word tag wins over an emoji tag.
        QString rest;
        if (auto [word, drop] = wordTag(r); word) {
            tag = std::move(word);
            // Dropped ASCII characters are one unit each; after the full mapping, whole characters.
            rest = drop > 0 ? trimmed(r.sliced(drop)).toString() : trimmed(text::dropGraphemes(r.toString(), -drop));
        } else {
            rest = r.toString();
        }
        if (rest.isEmpty()) return;
        out.append(BriefingActionItem{std::move(rest), std::move(tag), done});
    });
    return out;
}

QString Briefing::dateLabel() const {
    return dates::format(date, QStringLiteral("EEEE d MMMM"), QStringLiteral("en_US"));
}

bool Briefing::operator==(const Briefing& o) const {
    return text::canonicallyEqual(id, o.id) && date == o.date && text::canonicallyEqual(title, o.title) &&
           text::canonicallyEqual(markdown, o.markdown);
}

// ---- the other records

bool BriefingSection::operator==(const BriefingSection& o) const {
    return id == o.id && text::canonicallyEqual(title, o.title) && text::canonicallyEqual(intro, o.intro) &&
           items == o.items;
}

bool BriefingActionItem::operator==(const BriefingActionItem& o) const {
    const bool sameTag = tag.has_value() == o.tag.has_value() && (!tag || text::canonicallyEqual(*tag, *o.tag));
    return text::canonicallyEqual(text, o.text) && sameTag && done == o.done;
}

size_t qHash(const BriefingItem& v, size_t seed) {
    return qHashMulti(seed, text::canonicalHash(v.id), text::canonicalHash(v.markdown));
}

size_t qHash(const BriefingSection& v, size_t seed) {
    size_t h = qHashMulti(seed, v.id, text::canonicalHash(v.title), text::canonicalHash(v.intro));
    for (const BriefingItem& item : v.items) h = qHash(item, h);
    return h;
}

size_t qHash(const BriefingActionItem& v, size_t seed) {
    return qHashMulti(seed, text::canonicalHash(v.text), v.tag.has_value(), v.tag ? text::canonicalHash(*v.tag) : 0,
                      v.done);
}

size_t qHash(const Briefing& v, size_t seed) {
    return qHashMulti(seed, text::canonicalHash(v.id), v.date, text::canonicalHash(v.title),
                      text::canonicalHash(v.markdown));
}

}  // namespace morvelle
