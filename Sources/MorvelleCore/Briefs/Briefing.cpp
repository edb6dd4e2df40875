#include "MorvelleCore/Briefs/Briefing.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"

#include <QHash>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>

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

// Calls f with every line of s, split at every single line-break character (as splitLines does),
// without copying the lines. Bodies read from files hold LF only, which indexOf finds fast.
template <typename F>
void forEachLine(QStringView s, F f) {
    qsizetype start = 0;
    if (!hasOtherLineBreaks(s)) {
        for (qsizetype i; (i = s.indexOf(u'\n', start)) >= 0; start = i + 1) f(s.mid(start, i - start));
        f(s.mid(start));
        return;
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!isLineBreakUnit(s[i].unicode())) continue;
        f(s.mid(start, i - start));
        start = i + 1;
    }
    f(s.mid(start));
}

// Whether s[i] is ASCII and the first scalar of its character: only a Prepend character (never
// ASCII) could pull it into the character before.
bool startsAsciiCharacter(QStringView s, qsizetype i) {
    return s[i].unicode() < 0x80 && (i == 0 || s[i - 1].unicode() < 0x80);
}

// "### ", "#### " and "## " headings (in that order of tests) to their titles. The ASCII
// markers are whole characters by themselves, so after hasPrefix() "without its first n
// characters" is the same as dropping the marker's UTF-16 units.
std::optional<QString> markedHeadingTitle(QStringView t) {
    for (QStringView marker : {QStringView(u"### "), QStringView(u"#### "), QStringView(u"## ")})
        if (hasPrefix(t, marker)) return trimmed(t.mid(marker.size())).toString();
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

// The key of a text; lowered says it is lowercased already. Root-locale lowercasing maps scalar
// by scalar except for U+0130 (two scalars) and the final-sigma context of U+03A3: a text
// holding those is lowercased whole first.
QString keyOf(const QString& source, bool lowered) {
    // Lowercase, then keep the runs of letters, marks and numbers joined by "-", in one pass.
    const auto* p = reinterpret_cast<const char16_t*>(source.utf16());
    const qsizetype n = source.size();
    // Every kept scalar takes at most 2 units for each unit it came from, every "-" stands for
    // at least one dropped unit: 2n units are enough.
    QString out(2 * n + 1, Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    qsizetype length = 0;
    bool ascii = true;
    bool gap = false;
    for (qsizetype i = 0; i < n;) {
        UChar32 c = p[i];
        if (c < 0x80) {
            ++i;
            c = kAsciiKey[c];
            if (c == 0) {
                gap = true;
                continue;
            }
        } else {
            U16_NEXT(p, i, n, c);
            if (!lowered) {
                if (c == 0x0130 || c == 0x03A3) return keyOf(text::lowercased(source), true);
                c = u_tolower(c);
            }
            if (!text::isAlphanumeric(static_cast<char32_t>(c))) {
                gap = true;
                continue;
            }
            ascii = false;
        }
        if (gap && length > 0) d[length++] = u'-';
        gap = false;
        if (U_IS_BMP(c)) {
            d[length++] = static_cast<char16_t>(c);
        } else {
            d[length++] = U16_LEAD(c);
            d[length++] = U16_TRAIL(c);
        }
        // ASCII letters, digits and "-" are one character each; once an ASCII unit follows the
        // 100th, no mark can join that character any more.
        if (ascii && length > 100) break;
    }
    // A text of at most 100 UTF-16 units has at most 100 characters.
    out.resize(ascii ? std::min<qsizetype>(length, 100) : length);
    return out.size() <= 100 ? out : text::graphemePrefix(out, 100);
}

}  // namespace

QString BriefingItem::key(const QString& textIn) {
    return keyOf(textIn, false);
}

QString BriefingItem::suggestedTodoText() const {
    // The first match of "\*\*([^*]+)\*\*": from each "**", the run up to the next "*" must be
    // non-empty and followed by "**". A run ending at a single "*" cannot match from that start.
    const QString& md = markdown;
    const QString stars = QStringLiteral("**");
    for (qsizetype i = md.indexOf(stars); i >= 0; i = md.indexOf(stars, i + 1)) {
        qsizetype j = i + 2;
        while (j < md.size() && md.at(j) != u'*') ++j;
        if (j == i + 2 || j + 1 >= md.size() || md.at(j + 1) != u'*') continue;
        const QString match = md.mid(i, j + 2 - i);
        const QString inner = trimmed(text::dropLastGraphemes(text::dropGraphemes(match, 2), 2));
        if (text::graphemeCount(inner) >= 8) return inner;
        break;
    }
    QString plain = md;
    plain.remove(stars).remove(u'`');
    const qsizetype dash = text::indexOfWhole(plain, u" \u2014 ");
    return trimmed(dash >= 0 ? plain.left(dash) : text::graphemePrefix(plain, 100));
}

bool BriefingItem::operator==(const BriefingItem& o) const {
    return text::canonicallyEqual(id, o.id) && text::canonicallyEqual(markdown, o.markdown);
}

// ---- Briefing

std::optional<QString> Briefing::boldHeaderTitle(QStringView t) {
    // Every rule below is a condition for a title, so the cheap ones go first: almost every line
    // fails to end with "**" or "**:", and most others have words before their first "**".
    if (!t.endsWith(u"**") && !t.endsWith(u"**:")) return std::nullopt;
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

Briefing::DisplayLine Briefing::decorate(QStringView line) {
    const QStringView t = trimmed(line);
    if (t.size() >= 2 && t[0] == u'-' && hasPrefix(t, u"- ") && !hasPrefix(t, u"- [")) return {t.mid(2), true};
    return {line, false};
}

std::pair<QString, QList<BriefingItem>> Briefing::splitBody(const QList<DisplayLine>& lines) {
    const QStringView bullet = u"\u2022 ";
    QString intro;
    bool firstIntroLine = true;
    QStringList bullets;
    for (const DisplayLine& line : lines) {
        // "• " and a dash bullet's text, trimmed, is "• " and that text: the text ends where the
        // trimmed line ended and starts on a character boundary.
        if (line.dashBullet) {
            bullets.append(line.text.toString());
            continue;
        }
        const QStringView t = trimmed(line.text);
        if (hasPrefix(t, bullet)) {
            bullets.append(t.mid(bullet.size()).toString());
        } else if (!bullets.isEmpty()) {
            // Continuation, checkbox and numbered lines after a bullet all join it.
            if (!t.isEmpty()) bullets.last().append(u' ').append(t);
        } else {
            if (!firstIntroLine) intro += u'\n';
            intro += line.text;
            firstIntroLine = false;
        }
    }
    QList<BriefingItem> items;
    items.reserve(bullets.size());
    for (const QString& b : bullets) items.append(BriefingItem(b));
    return {text::trimmedWhitespaceAndNewlines(intro), items};
}

QList<BriefingSection> Briefing::sections() const {
    struct Open {
        QString title;
        QList<DisplayLine> lines;
        bool hasContent = false;  // its lines, joined with nothing between them, are not blank
    };
    QList<Open> kept;
    Open open{QStringLiteral("Overview"), {}};
    auto close = [&](QString nextTitle) {
        if (open.hasContent) kept.append(std::move(open));
        open = Open{std::move(nextTitle), {}};
    };
    std::optional<QString> title;
    forEachLine(markdown, [&](QStringView line) {
        const QStringView t = trimmed(line);
        if (!t.isEmpty() && t[0] == u'#' && (title = markedHeadingTitle(t))) {
            close(*title);
        } else if ((title = boldHeaderTitle(t))) {
            close(*title);
        } else if (t != u"---") {
            open.lines.append(decorate(line));
            open.hasContent = open.hasContent || !text::trimmedWhitespaceAndNewlines(t).isEmpty();
        }
    });
    close({});

    QList<BriefingSection> out;
    for (const Open& section : kept) {
        if (isHiddenTitle(section.title)) continue;
        auto [intro, items] = splitBody(section.lines);
        out.append(BriefingSection{static_cast<int>(out.size()), section.title, intro, items});
    }
    return out;
}

QList<BriefingActionItem> Briefing::actionItems() const {
    const QStringView wrkEmoji = u"\U0001F4BC", homeEmoji = u"\U0001F3E0";
    QList<BriefingActionItem> out;
    forEachLine(markdown, [&](QStringView line) {
        QStringView t = trimmed(line);
        // Cheap tests first: a checkbox line starts with "-" or "[".
        if (t.isEmpty() || (t[0] != u'-' && t[0] != u'[')) return;
        if (hasPrefix(t, u"- ")) t = trimmed(t.mid(2));
        if (t.isEmpty() || t[0] != u'[' || !hasPrefix(t, u"[")) return;
        const qsizetype close = text::indexOfWhole(t, u"]", 1);
        if (close < 0) return;
        const QStringView markText = trimmed(t.mid(1, close - 1));
        const bool done = !markText.isEmpty();
        if (done && text::lowercased(markText.toString()) != u"x") return;

        QStringView r = trimmed(t.mid(close + 1));
        std::optional<QString> tag;
        if (hasPrefix(r, wrkEmoji)) {
            tag = QStringLiteral("WRK");
            r = trimmed(r.mid(wrkEmoji.size()));
        } else if (hasPrefix(r, homeEmoji)) {
            tag = QStringLiteral("PRSNL");
            r = trimmed(r.mid(homeEmoji.size()));
        }
        QString rest = r.toString();
        // A word tag wins over an emoji tag.
        if (mayStartWithWordTag(r)) {
            const QString upper = text::uppercased(rest);
            if (hasPrefix(upper, u"WRK ")) {
                tag = QStringLiteral("WRK");
                rest = text::dropGraphemes(rest, 4);
            } else if (hasPrefix(upper, u"PRSNL ")) {
                tag = QStringLiteral("PRSNL");
                rest = text::dropGraphemes(rest, 6);
            }
        }
        rest = trimmed(rest);
        if (rest.isEmpty()) return;
        out.append(BriefingActionItem{rest, tag, done});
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
