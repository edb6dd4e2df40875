#include "Briefing.h"

#include "Foundation/Dates.h"
#include "Foundation/Text.h"

#include <QHash>

#include <algorithm>

namespace morvelle {

namespace {

using text::hasPrefix;
using text::hasSuffix;
using text::trimmed;

// The ASCII prefixes below are whole characters by themselves, so after a hasPrefix() test
// "without its first n characters" is the same as dropping the prefix's UTF-16 units.
QString afterPrefix(const QString& s, const QString& prefix) {
    return s.mid(prefix.size());
}

// "### ", "#### " and "## " headings (in that order of tests) to their titles.
std::optional<QString> markedHeadingTitle(const QString& t) {
    static const QString h3 = QStringLiteral("### "), h4 = QStringLiteral("#### "), h2 = QStringLiteral("## ");
    // The space must follow the hashes directly, so at most one marker can match, and "# x" or
    // "##### x" is no heading here.
    for (const QString* marker : {&h3, &h4, &h2})
        if (hasPrefix(t, *marker)) return trimmed(afterPrefix(t, *marker));
    return std::nullopt;
}

// A section is kept when its lines, joined with nothing between them, are not blank.
bool hasContent(const QStringList& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString& l) { return !text::trimmedWhitespaceAndNewlines(l).isEmpty(); });
}

// Sections the card never shows: the action-item lists and the "WRK"/"PRSNL" task lists,
// whose checkbox lines become todos instead.
bool isHiddenTitle(const QString& title) {
    if (text::localizedCaseInsensitiveContains(title, QStringLiteral("action items"))) return true;
    const QString lower = text::lowercased(title);
    const QList<qsizetype> b = text::graphemeBoundaries(lower);
    // Only letter characters are collected, so signs, digits and emoji around the word do not
    // matter: "💼 WRK:" gives "wrk" and is hidden, while "Work" gives "work" and stays.
    QString letters;
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        const QString character = lower.mid(b[i], b[i + 1] - b[i]);
        if (!text::isLetterCharacter(character)) continue;
        letters += character;
        // Neither word is longer than five units, so a longer title is settled without reading the
        // rest.
        if (letters.size() > 5) return false;
    }
    return letters == u"wrk" || letters == u"prsnl";
}

}  // namespace

// ---- BriefingItem

BriefingItem::BriefingItem(const QString& md) : id(key(md)), markdown(md) {}

// "Fix: the API!" becomes "fix-the-api". Text without letters, marks or numbers gives an empty
// key, and texts whose joined runs differ only after the 100th character share one.
QString BriefingItem::key(const QString& textIn) {
    const QString joined = text::alphanumericRuns(text::lowercased(textIn)).join(u'-');
    return text::graphemePrefix(joined, 100);
}

QString BriefingItem::suggestedTodoText() const {
    // The first match of "\*\*([^*]+)\*\*": from each "**", the run up to the next "*" must be
    // non-empty and followed by "**". A run ending at a single "*" cannot match from that start.
    const QString& md = markdown;
    const QString stars = QStringLiteral("**");
    // The search moves on by one unit, not two, so that overlapping stars are tried: in "***Call
    // Ana**" the start at 0 has an empty run, and the start at 1 matches "Call Ana", just long
    // enough at 8 characters.
    for (qsizetype i = md.indexOf(stars); i >= 0; i = md.indexOf(stars, i + 1)) {
        qsizetype j = i + 2;
        while (j < md.size() && md.at(j) != u'*') ++j;
        if (j == i + 2 || j + 1 >= md.size() || md.at(j + 1) != u'*') continue;
        const QString match = md.mid(i, j + 2 - i);
        const QString inner = trimmed(text::dropLastGraphemes(text::dropGraphemes(match, 2), 2));
        if (text::graphemeCount(inner) >= 8) return inner;
        // Only the first bold run counts. When it is too short, the plain text is used even if a
        // longer bold run follows.
        break;
    }
    QString plain = md;
    plain.remove(stars).remove(u'`');
    const qsizetype dash = text::indexOfWhole(plain, QStringLiteral(" \u2014 "));
    // "**Ana** — call her back" has a bold run of 3 characters, so the plain text is cut at the
    // dash and gives "Ana".
    return trimmed(dash >= 0 ? plain.left(dash) : text::graphemePrefix(plain, 100));
}

bool BriefingItem::operator==(const BriefingItem& o) const {
    return text::canonicallyEqual(id, o.id) && text::canonicallyEqual(markdown, o.markdown);
}

// ---- Briefing

std::optional<QString> Briefing::boldHeaderTitle(const QString& t) {
    // Cheap test first: almost every line fails to end with "**" or "**:".
    if (!t.endsWith(u"**") && !t.endsWith(u"**:")) return std::nullopt;
    QString s = t;
    if (hasSuffix(s, QStringLiteral(":"))) s.chop(1);
    // The count includes the four stars but not a final colon, so "**A**" is the shortest title at
    // 5.
    const qsizetype length = text::graphemeCount(s);
    if (length < 5 || length > 80 || !hasSuffix(s, QStringLiteral("**"))) return std::nullopt;

    const qsizetype open = text::indexOfWhole(s, QStringLiteral("**"));
    const QString prefix = trimmed(s.left(open));
    // Room for an emoji or a sign before the bold text: "📌 **Plan**:" gives "📌 Plan". The letter
    // and number test turns away list lines such as "1. **Plan**".
    if (text::graphemeCount(prefix) > 4 || text::containsLetterOrNumberCharacter(prefix)) return std::nullopt;

    const QString rest = s.mid(open + 2);
    // The closing stars must be a second pair: "!!!**" passes the length test, but its only pair
    // is the opening one and rest is empty.
    if (!hasSuffix(rest, QStringLiteral("**"))) return std::nullopt;
    const QString inner = trimmed(rest.chopped(2));
    // A star left inside means several bold runs, as in "**a** and **b**", which is a sentence and
    // not a title.
    if (inner.isEmpty() || text::indexOfWhole(inner, QStringLiteral("*")) >= 0) return std::nullopt;
    return prefix.isEmpty() ? inner : prefix + u' ' + inner;
}

QString Briefing::decorate(const QString& line) {
    const QString t = trimmed(line);
    // Checkbox lines keep their dash, so splitBody() does not start a bullet with them.
    // Indentation is lost for real bullets, which makes nested ones cards of their own.
    if (hasPrefix(t, QStringLiteral("- ")) && !hasPrefix(t, QStringLiteral("- [")))
        return QStringLiteral("\u2022 ") + t.mid(2);
    return line;
}

std::pair<QString, QList<BriefingItem>> Briefing::splitBody(const QStringList& lines) {
    const QString bullet = QStringLiteral("\u2022 ");
    QStringList intro;
    QStringList bullets;
    // The lines "Hello", "• a", "", "more", "• b" give the intro "Hello" and the items "a more"
    // and "b"; a blank line does not end a bullet.
    for (const QString& line : lines) {
        const QString t = trimmed(line);
        if (hasPrefix(t, bullet)) {
            bullets.append(afterPrefix(t, bullet));
        } else if (!bullets.isEmpty()) {
            // Continuation, checkbox and numbered lines after a bullet all join it.
            if (!t.isEmpty()) bullets.last() += u' ' + t;
        } else {
            intro.append(line);
        }
    }
    QList<BriefingItem> items;
    items.reserve(bullets.size());
    // Items are made only once their text is complete, because the constructor derives the id from
    // it; text added afterwards would leave the id out of date.
    for (const QString& b : bullets) items.append(BriefingItem(b));
    return {text::trimmedWhitespaceAndNewlines(intro.join(u'\n')), items};
}

QList<BriefingSection> Briefing::sections() const {
    struct Open {
        QString title;
        QStringList lines;
    };
    QList<Open> kept;
    // Collects the lines that come before the first heading.
    Open open{QStringLiteral("Overview"), {}};
    auto close = [&](QString nextTitle) {
        // A section without content is dropped together with its title. The moved-from section is
        // replaced on the next line before anything reads it.
        if (hasContent(open.lines)) kept.append(std::move(open));
        open = Open{std::move(nextTitle), {}};
    };
    for (const QString& line : text::splitLines(markdown)) {
        const QString t = trimmed(line);
        // This test must come before the bold one: "## **Plan**" would also pass as a bold header,
        // with the hashes kept in its title.
        if (std::optional<QString> title = markedHeadingTitle(t)) {
            close(*title);
        } else if (std::optional<QString> bold = boldHeaderTitle(t)) {
            close(*bold);
        } else if (t != u"---") {
            open.lines.append(decorate(line));
        }
    }
    // No heading follows the last section, so it is closed here; the empty one this opens is
    // discarded.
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
    static const QString dash = QStringLiteral("- "), wrkEmoji = QStringLiteral("\U0001F4BC"),
                         homeEmoji = QStringLiteral("\U0001F3E0"), wrkWord = QStringLiteral("WRK "),
                         prsnlWord = QStringLiteral("PRSNL ");
    QList<BriefingActionItem> out;
    for (const QString& line : text::splitLines(markdown)) {
        QString t = trimmed(line);
        if (hasPrefix(t, dash)) t = trimmed(afterPrefix(t, dash));
        if (!hasPrefix(t, QStringLiteral("["))) continue;
        // The search starts after the "[". For "[]" it finds offset 1, which leaves an empty mark
        // and so an open item.
        const qsizetype close = text::indexOfWhole(t, QStringLiteral("]"), 1);
        if (close < 0) continue;
        const QString mark = text::lowercased(trimmed(t.mid(1, close - 1)));
        // Other bracketed text, such as a link at the start of a line, is no checkbox.
        if (!mark.isEmpty() && mark != u"x") continue;

        QString r = trimmed(t.mid(close + 1));
        std::optional<QString> tag;
        if (hasPrefix(r, wrkEmoji)) {
            tag = QStringLiteral("WRK");
            r = trimmed(afterPrefix(r, wrkEmoji));
        } else if (hasPrefix(r, homeEmoji)) {
            tag = QStringLiteral("PRSNL");
            r = trimmed(afterPrefix(r, homeEmoji));
        }
        // A word tag wins over an emoji tag.
        const QString upper = text::uppercased(r);
        // The uppercased copy serves the test only; the cut is made in r, so the text keeps its
        // case. "[X] 💼 prsnl Call mum" is first tagged WRK by the emoji, then PRSNL by the word,
        // and ends as "Call mum", done.
        if (hasPrefix(upper, wrkWord)) {
            tag = QStringLiteral("WRK");
            r = text::dropGraphemes(r, 4);
        } else if (hasPrefix(upper, prsnlWord)) {
            tag = QStringLiteral("PRSNL");
            r = text::dropGraphemes(r, 6);
        }
        r = trimmed(r);
        if (r.isEmpty()) continue;
        out.append(BriefingActionItem{r, tag, mark == u"x"});
    }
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
    // The tags' texts are compared only when both are present; two absent tags are equal.
    const bool sameTag = tag.has_value() == o.tag.has_value() && (!tag || text::canonicallyEqual(*tag, *o.tag));
    return text::canonicallyEqual(text, o.text) && sameTag && done == o.done;
}

size_t qHash(const BriefingItem& v, size_t seed) {
    return qHashMulti(seed, text::canonicalHash(v.id), text::canonicalHash(v.markdown));
}

size_t qHash(const BriefingSection& v, size_t seed) {
    size_t h = qHashMulti(seed, v.id, text::canonicalHash(v.title), text::canonicalHash(v.intro));
    // Each item's hash seeds the next, so the order of the items counts, as it does in the
    // comparison.
    for (const BriefingItem& item : v.items) h = qHash(item, h);
    return h;
}

size_t qHash(const BriefingActionItem& v, size_t seed) {
    // Presence is hashed apart from the text, since an absent tag adds 0, which a tag's own hash
    // could also be.
    return qHashMulti(seed, text::canonicalHash(v.text), v.tag.has_value(), v.tag ? text::canonicalHash(*v.tag) : 0,
                      v.done);
}

size_t qHash(const Briefing& v, size_t seed) {
    return qHashMulti(seed, text::canonicalHash(v.id), v.date, text::canonicalHash(v.title),
                      text::canonicalHash(v.markdown));
}

}  // namespace morvelle
