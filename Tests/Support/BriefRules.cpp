/*
 * Works out on its own what a briefing document should parse to, then names each place where the
 * Briefing class gives something else. parseContent turns a file into title, date and body; from
 * that body, sections yields headed blocks with bullets, and actionItems yields checkbox lines.
 * differences compares the file-level fields and hands the body to differencesInBody, which runs
 * both sets of rules over the same markdown. The functions keep no state between calls beyond two
 * fixed patterns, so they can be called in any order.
 */
#include "Support/BriefRules.h"

#include "Foundation/Dates.h"
#include "Foundation/Regex.h"
#include "Foundation/Text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace morvelle::rules {

namespace {

using namespace morvelle::text;

// A dot at index 0 is no extension: ".md" stays whole, while "a.b.md" gives "a.b".
QString stemOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

QString withoutFirst(const QString& s, qsizetype characters) {
    return dropGraphemes(s, characters);
}

// Case folding in the current locale (Turkic locales fold I to dotless i), then NFC.
QString folded(const QString& s) {
    const QString locale = currentLocaleId();
    const bool turkic = locale.startsWith(QLatin1String("tr")) || locale.startsWith(QLatin1String("az"));
    icu::UnicodeString u(reinterpret_cast<const UChar*>(s.utf16()), static_cast<int32_t>(s.size()));
    u.foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString n = icu::Normalizer2::getNFCInstance(status)->normalize(u, status);
    return QString(reinterpret_cast<const QChar*>(n.getBuffer()), n.length());
}

// Two separate tests: the phrase "action items" within the folded title, or a title whose letters
// alone spell a tag. So "WRK:" is hidden, but "WRK notes" reduces to "wrknotes" and is shown.
bool isHidden(const QString& title) {
    if (indexOfWhole(folded(title), folded(QStringLiteral("action items"))) >= 0) return true;
    const QString lower = lowercased(title);
    const QList<qsizetype> b = graphemeBoundaries(lower);
    QString letters;
    // Neighbouring boundaries enclose one character, so the loop stops one short of the last
    // boundary; fewer than two boundaries leave letters empty.
    for (qsizetype i = 0; i + 1 < b.size(); ++i) {
        const QString character = lower.mid(b[i], b[i + 1] - b[i]);
        if (isLetterCharacter(character)) letters += character;
    }
    return letters == u"wrk" || letters == u"prsnl";
}

std::optional<QString> boldHeaderTitle(const QString& t) {
    const QString s = hasSuffix(t, u":") ? dropLastGraphemes(t, 1) : t;
    const qsizetype length = graphemeCount(s);
    // Five is the shortest possible heading: two pairs of asterisks around one character.
    if (length < 5 || length > 80 || !hasSuffix(s, u"**")) return std::nullopt;
    const qsizetype open = indexOfWhole(s, u"**");
    const QString prefix = trimmed(s.left(open));
    if (graphemeCount(prefix) > 4 || containsLetterOrNumberCharacter(prefix)) return std::nullopt;
    const QString rest = s.mid(open + 2);
    // When the only pair of asterisks is the closing one, as in "!!!**", rest is empty and the
    // line is refused here.
    if (!hasSuffix(rest, u"**")) return std::nullopt;
    const QString inner = trimmed(dropLastGraphemes(rest, 2));
    // An asterisk left inside means more than one bold run: "**a** and **b**" leaves "a** and
    // **b", which is ordinary text.
    if (inner.isEmpty() || indexOfWhole(inner, u"*") >= 0) return std::nullopt;
    return prefix.isEmpty() ? inner : prefix + u' ' + inner;
}

// Marks plain list lines with the bullet that splitBody looks for. Checkbox lines keep their dash,
// so they never start a bullet; other lines come back untrimmed.
QString decorate(const QString& line) {
    const QString t = trimmed(line);
    if (hasPrefix(t, u"- ") && !hasPrefix(t, u"- [")) return QStringLiteral("\u2022 ") + withoutFirst(t, 2);
    return line;
}

Section splitBody(const QStringList& lines) {
    QStringList intro;
    Section section;
    for (const QString& line : lines) {
        const QString t = trimmed(line);
        if (hasPrefix(t, u"\u2022 ")) {
            section.bullets.append(withoutFirst(t, 2));
        } else if (!section.bullets.isEmpty()) {
            if (!t.isEmpty()) section.bullets.last() += u' ' + t;
        } else {
            intro.append(line);
        }
    }
    section.intro = trimmedWhitespaceAndNewlines(intro.join(u'\n'));
    return section;
}

template <typename A, typename B>
void compare(QStringList& out, const QString& what, const A& actual, const B& expected) {
    if (!(actual == expected)) out.append(what);
}

}  // namespace

std::optional<Instant> dateFromName(const QString& name) {
    static const Regex day(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));
    const std::optional<Regex::Match> match = day.firstMatch(name);
    if (!match) return std::nullopt;
    const QString found = match->text();
    QString ascii;
    // U16_NEXT advances i itself, by two units for a surrogate pair. Each digit is rewritten by
    // its decimal value, so parseDay gets ASCII whatever script the digits came from.
    for (qsizetype i = 0; i < found.size();) {
        UChar32 c;
        U16_NEXT(found.utf16(), i, found.size(), c);
        ascii += c == u'-' ? QChar(u'-') : QChar(static_cast<char16_t>(u'0' + u_charDigitValue(c)));
    }
    return dates::parseDay(ascii);
}

// Fails only when the bytes don't decode; a missing date or heading falls back to a default. "#
// Hi" above "body" gives title "Hi" and markdown "body".
std::optional<Briefing> parseContent(const QString& fileName, const QByteArray& bytes, Instant fallbackDate) {
    std::optional<QString> content = decodeUtf8(bytes);
    if (!content) return std::nullopt;
    // A byte order mark left in place would stand before the "#" and keep the first line from
    // being read as the title.
    if (content->startsWith(QChar(0xFEFF))) content->remove(0, 1);
    const std::optional<Instant> named = dateFromName(stemOf(fileName));
    QStringList lines = splitLines(*content);
    QString title = QStringLiteral("Morning Briefing");
    // Only the first line with text is considered, and the loop ends there, so removing it can't
    // upset the index. A line of nothing but "#" sets an empty title.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString t = trimmed(lines[i]);
        if (t.isEmpty()) continue;
        if (hasPrefix(t, u"#")) {
            while (firstGrapheme(t) == u"#") t = withoutFirst(t, 1);
            title = trimmed(t);
            lines.removeAt(i);
        }
        break;
    }
    return Briefing{fileName, named ? *named : fallbackDate, title, trimmedWhitespaceAndNewlines(lines.join(u'\n'))};
}

// Text before the first heading goes under "Overview". A single "# " doesn't start a section; it
// stays as text.
QList<Section> sections(const QString& markdown) {
    struct Open {
        QString title;
        QStringList lines;
    };
    QList<Open> kept;
    Open open{QStringLiteral("Overview"), {}};
    const auto close = [&](const QString& next) {
        // A heading with only blank lines beneath it is dropped here, before ids are given.
        if (!trimmedWhitespaceAndNewlines(open.lines.join(QString())).isEmpty()) kept.append(open);
        open = Open{next, {}};
    };
    for (const QString& line : splitLines(markdown)) {
        const QString t = trimmed(line);
        if (hasPrefix(t, u"### "))
            close(trimmed(withoutFirst(t, 4)));
        else if (hasPrefix(t, u"#### "))
            close(trimmed(withoutFirst(t, 5)));
        else if (hasPrefix(t, u"## "))
            close(trimmed(withoutFirst(t, 3)));
        else if (const std::optional<QString> bold = boldHeaderTitle(t))
            close(*bold);
        else if (t != u"---")
            open.lines.append(decorate(line));
    }
    // Stores the last section, which has no following heading to close it; the empty title is
    // never used.
    close(QString());
    QList<Section> out;
    for (const Open& section : kept) {
        // Tasks under a hidden heading are still found by actionItems, which reads the whole
        // markdown.
        if (isHidden(section.title)) continue;
        Section s = splitBody(section.lines);
        // Numbered after filtering, so ids run from 0 without gaps and match the list position.
        s.id = static_cast<int>(out.size());
        s.title = section.title;
        out.append(s);
    }
    return out;
}

// Looks at every line regardless of headings, with or without a leading dash. "- [x] WRK Send
// report" gives text "Send report", tag "WRK" and done true.
QList<BriefingActionItem> actionItems(const QString& markdown) {
    const QString work = QStringLiteral("\U0001F4BC"), home = QStringLiteral("\U0001F3E0");
    QList<BriefingActionItem> out;
    for (const QString& line : splitLines(markdown)) {
        QString t = trimmed(line);
        if (hasPrefix(t, u"- ")) t = trimmed(withoutFirst(t, 2));
        if (!hasPrefix(t, u"[")) continue;
        const qsizetype close = indexOfWhole(t, u"]");
        if (close < 0) continue;
        const QString mark = lowercased(trimmed(t.mid(1, close - 1)));
        // Blank means open and x in either case means done; anything else in the brackets, such as
        // a link's text, is no checkbox.
        if (!mark.isEmpty() && mark != u"x") continue;
        QString r = trimmed(t.mid(close + 1));
        std::optional<QString> tag;
        if (hasPrefix(r, work)) {
            tag = QStringLiteral("WRK");
            r = trimmed(withoutFirst(r, 1));
        } else if (hasPrefix(r, home)) {
            tag = QStringLiteral("PRSNL");
            r = trimmed(withoutFirst(r, 1));
        }
        // The uppercase copy serves only for matching, so the text keeps its case. A written tag
        // needs a space after it and overrides one set by an emoji.
        const QString upper = uppercased(r);
        if (hasPrefix(upper, u"WRK ")) {
            tag = QStringLiteral("WRK");
            r = withoutFirst(r, 4);
        } else if (hasPrefix(upper, u"PRSNL ")) {
            tag = QStringLiteral("PRSNL");
            r = withoutFirst(r, 6);
        }
        r = trimmed(r);
        if (r.isEmpty()) continue;
        out.append(BriefingActionItem{r, tag, !mark.isEmpty()});
    }
    return out;
}

// "Call Bob, 3pm!" becomes "call-bob-3pm". Texts that differ only in case or punctuation share a
// key, as do long ones whose first 100 characters agree.
QString key(const QString& text) {
    return graphemePrefix(alphanumericRuns(lowercased(text)).join(u'-'), 100);
}

QString suggestedTodoText(const QString& markdown) {
    static const Regex bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    if (const std::optional<Regex::Match> match = bold.firstMatch(markdown)) {
        const QString inner = trimmed(dropLastGraphemes(withoutFirst(match->text(), 2), 2));
        if (graphemeCount(inner) >= 8) return inner;
    }
    QString plain = markdown;
    plain.remove(QStringLiteral("**")).remove(u'`');
    const qsizetype dash = indexOfWhole(plain, u" \u2014 ");
    return trimmed(dash >= 0 ? plain.left(dash) : graphemePrefix(plain, 100));
}

QStringList differences(const Briefing& parsed, const Briefing& expected) {
    QStringList out;
    compare(out, QStringLiteral("id"), parsed.id, expected.id);
    compare(out, QStringLiteral("date"), parsed.date, expected.date);
    compare(out, QStringLiteral("title"), parsed.title, expected.title);
    compare(out, QStringLiteral("markdown"), parsed.markdown, expected.markdown);
    // Both sides of the body check start from the parsed markdown, so a wrong body is reported
    // once and not again for every section.
    return out + differencesInBody(parsed.markdown);
}

QStringList differencesInBody(const QString& markdown) {
    QStringList out;
    const Briefing brief{QString(), 0, QString(), markdown};
    const QList<BriefingSection> parsed = brief.sections();
    const QList<Section> expected = sections(markdown);
    if (parsed.size() != expected.size()) out.append(QStringLiteral("number of sections"));
    // Stopping at the shorter list keeps both indexes in range; the surplus shows only as the
    // count difference above.
    for (qsizetype i = 0; i < std::min(parsed.size(), expected.size()); ++i) {
        const BriefingSection& p = parsed[i];
        const Section& e = expected[i];
        const QString at = QStringLiteral("section %1 ").arg(i);
        compare(out, at + QStringLiteral("id"), p.id, e.id);
        compare(out, at + QStringLiteral("title"), p.title, e.title);
        compare(out, at + QStringLiteral("intro"), p.intro, e.intro);
        if (p.items.size() != e.bullets.size()) out.append(at + QStringLiteral("number of items"));
        for (qsizetype j = 0; j < std::min(p.items.size(), e.bullets.size()); ++j) {
            const QString item = at + QStringLiteral("item %1 ").arg(j);
            compare(out, item + QStringLiteral("markdown"), p.items[j].markdown, e.bullets[j]);
            compare(out, item + QStringLiteral("id"), p.items[j].id, key(e.bullets[j]));
            compare(out, item + QStringLiteral("suggested todo text"), p.items[j].suggestedTodoText(),
                    suggestedTodoText(e.bullets[j]));
        }
    }
    const QList<BriefingActionItem> actions = brief.actionItems();
    const QList<BriefingActionItem> expectedActions = actionItems(markdown);
    if (actions.size() != expectedActions.size()) out.append(QStringLiteral("number of action items"));
    for (qsizetype i = 0; i < std::min(actions.size(), expectedActions.size()); ++i) {
        const QString at = QStringLiteral("action item %1 ").arg(i);
        compare(out, at + QStringLiteral("text"), actions[i].text, expectedActions[i].text);
        compare(out, at + QStringLiteral("tag"), actions[i].tag, expectedActions[i].tag);
        compare(out, at + QStringLiteral("done"), actions[i].done, expectedActions[i].done);
    }
    return out;
}

}  // namespace morvelle::rules
