#include "Foundation/DateDetector.h"

#include "Foundation/Dates.h"
#include "Foundation/Regex.h"
#include "Foundation/Text.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace morvelle {

using namespace Qt::StringLiterals;

namespace {

// ---- text

QString fromIcu(const icu::UnicodeString& u) {
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

char32_t codePointAt(QStringView s, qsizetype i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[i], s[i + 1]);
    return s[i].unicode();
}

qsizetype widthOf(char32_t c) {
    return c > 0xFFFF ? 2 : 1;
}

QList<char32_t> codePoints(QStringView s) {
    QList<char32_t> out;
    for (qsizetype i = 0; i < s.size(); i += widthOf(out.back())) out.append(codePointAt(s, i));
    return out;
}

// One general-category lookup per character: this runs over every character of every text.
bool isLetterOrMark(char32_t c) {
    return U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK);
}

bool isWordCharacter(char32_t c) {
    return U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK);
}

// Where the letters (and marks) from i end: a word is looked up by its letters ("d" of "d’abril").
qsizetype wordEnd(QStringView s, qsizetype i) {
    while (i < s.size()) {
        const char32_t c = codePointAt(s, i);
        if (!isLetterOrMark(c)) break;
        i += widthOf(c);
    }
    return i;
}

bool isBlank(QChar c) {
    return u_isUWhiteSpace(c.unicode());
}

// How names are kept and looked up: simply case-folded, white space as single spaces, no
// trailing dot ("Mo." and "mo" are one key). Written into out, which callers reuse; a run of
// letters (asLetters) needs folding only.
void keyInto(QStringView s, QString& out, bool asLetters = false) {
    out.resize(s.size() * 2);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    bool space = false;
    for (qsizetype i = 0; i < s.size();) {
        const char32_t c = codePointAt(s, i);
        i += widthOf(c);
        if (!asLetters && u_isUWhiteSpace(static_cast<UChar32>(c))) {
            space = true;
            continue;
        }
        if (space && n > 0) p[n++] = u' ';
        space = false;
        const char32_t folded = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
        if (folded > 0xFFFF) {
            p[n++] = QChar::highSurrogate(folded);
            p[n++] = QChar::lowSurrogate(folded);
        } else {
            p[n++] = static_cast<char16_t>(folded);
        }
    }
    while (!asLetters && n > 0 && p[n - 1] == u'.') --n;
    out.resize(n);
}

QString keyOf(QStringView s) {
    QString out;
    keyInto(s, out);
    return out;
}

// A run of decimal digits in any script, as found in a matched phrase.
struct Number {
    int value = 0;
    int digits = 0;
    qsizetype end = 0;  // offset after the run
    bool zeroPadded() const { return digits == 2 && value < 10; }
};

// The runs of decimal digits in s, in order.
QList<Number> numbersIn(QStringView s) {
    QList<Number> out;
    bool inRun = false;
    for (qsizetype i = 0; i < s.size();) {
        const char32_t c = codePointAt(s, i);
        i += widthOf(c);
        const int32_t digit = u_charDigitValue(static_cast<UChar32>(c));
        if (digit < 0 || !u_isdigit(static_cast<UChar32>(c))) {
            inRun = false;
            continue;
        }
        if (!inRun) out.append(Number{});
        inRun = true;
        Number& n = out.back();
        if (n.digits < 6) n.value = n.value * 10 + digit;
        ++n.digits;
        n.end = i;
    }
    return out;
}

// ---- patterns

QString escaped(char32_t c) {
    if (u_isUWhiteSpace(static_cast<UChar32>(c))) return QStringLiteral("\\s+");
    if (u_isalnum(static_cast<UChar32>(c)) || (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK))
        return QString::fromUcs4(&c, 1);
    return QStringLiteral("\\x{%1}").arg(static_cast<uint>(c), 0, 16);
}

// An alternation of the words as a trie ("jan(?:uary)?|ju(?:ne|ly)"): ICU tries the branches
// of an alternation one by one, so shared beginnings are tested once.
QString trie(QList<QList<char32_t>> words) {
    std::sort(words.begin(), words.end());
    bool hasEmpty = false;
    std::map<char32_t, QList<QList<char32_t>>> byFirst;
    for (const QList<char32_t>& w : words) {
        if (w.isEmpty())
            hasEmpty = true;
        else
            byFirst[w.front()].append(w.mid(1));
    }
    QStringList alternatives;
    for (const auto& [first, rests] : byFirst) alternatives.append(escaped(first) + trie(rests));
    if (alternatives.isEmpty()) return {};
    QString body = alternatives.size() == 1 ? alternatives.front() : u"(?:"_s + alternatives.join(u'|') + u')';
    if (hasEmpty) body = u"(?:"_s + body + u")?"_s;
    return body;
}

// Names as a pattern. Short names ("Fri", "May", "Mo.") double as ordinary words, so they count
// only with a capital first letter; names under three letters also need their dot.
QString namesPattern(const QStringList& keys) {
    QList<QList<char32_t>> strong;
    QStringList weak;
    QSet<char32_t> firsts;
    for (const QString& key : keys) {
        const QList<char32_t> cps = codePoints(key);
        if (cps.isEmpty()) continue;
        firsts.insert(cps.front());
        const bool cased = u_hasBinaryProperty(static_cast<UChar32>(cps.front()), UCHAR_CASED);
        if (cps.size() >= 4 || !cased) {
            strong.append(cps);
            continue;
        }
        QString alt = u"(?-i:"_s + escaped(static_cast<char32_t>(u_totitle(static_cast<UChar32>(cps.front())))) + u')';
        for (qsizetype i = 1; i < cps.size(); ++i) alt += escaped(cps[i]);
        if (cps.size() < 3) alt += u"\\."_s;
        weak.append(alt);
    }
    QStringList alternatives;
    if (!strong.isEmpty()) alternatives.append(trie(strong));
    alternatives.append(weak);
    if (alternatives.isEmpty()) return u"(?!)"_s;
    // One set test first, so that a word that starts no name costs one step.
    QString set;
    for (const char32_t c : firsts) set += QStringLiteral("\\x{%1}").arg(static_cast<uint>(c), 0, 16);
    return u"(?=["_s + set + u"])(?:"_s + alternatives.join(u'|') + u")\\.?(?!\\w)"_s;
}

QString fill(QStringView pattern, std::initializer_list<std::pair<QStringView, QString>> parts) {
    QString out = pattern.toString();
    for (const auto& [name, value] : parts) out.replace(name.toString(), value);
    return out;
}

// The grammar, case-insensitive, in small pieces that code chains together: a day
// ("tomorrow", "Fri 12 June") with an optional time after it, or a time ("3-4pm", "at 9") with
// an optional day after it, then an optional duration ("for 2 hours"). ICU copies every capture
// group on each backtracking step, which is most of what an attempt costs, so the pieces capture
// almost nothing: numbers are read from the matched text.

// Not inside a word or a longer number ("v2.0", "10.12.3"), not followed by more of one.
constexpr char16_t kStart[] = uR"re((?<!\w)(?<!\d[.,/:]))re";
constexpr char16_t kEnd[] = uR"re((?![.,/:]\d))re";
constexpr char16_t kAmPm[] = uR"re((?:a\.?m\.?|p\.?m\.?|o['\x{2019}]?clock{local})(?!\w))re";
constexpr char16_t kSpanSep[] = uR"re(\s*(?:-|\x{2013}|\x{2014}|(?:to|until|till)(?!\w))\s*)re";
// Not a price, a share or part of a longer number: "at 9.99", "at 5%".
constexpr char16_t kNoNumberAfter[] = uR"re((?![.,:/]?\d)(?-i:(?!\s*[%\p{Sc}])))re";
// What may follow "at 9" for it to be a time: the end, punctuation, a word of the phrase
// ("at 9 on Friday", "at 9 tomorrow") or one that commonly follows a time ("at 9 with Sam").
constexpr char16_t kFollow[] =
    uR"re((?=\s*(?:$|[^\s\w]|(?:on|for|to|till|until|and|or|in|with|at|sharp|then|next|this|last|coming|before)re"
    uR"re(|after|asap|latest)(?!\w))re"
    uR"re(|{relatives}|{weekdays})))re";
constexpr char16_t kStrictTime[] = uR"re(\d{1,2}(?!\d)(?::\d{2}(?!\d)|(?:\.\d{2})?\s?{ampm}))re";
constexpr char16_t kTime[] =
    // Only what is written as a time: a colon, am/pm, a span that ends in one, or "at" and an hour.
    // {at}: at, from, @ and the locale's word before a time ("um", "às").
    uR"re((?=(?:(?:{at})\s*)?(?:{strict}|\d{1,2}(?!\d)(?::\d{2})?(?:\s?{ampm})?{spanSep}{strict}))re"
    uR"re(|(?:{at})\s*\d{1,2}{noNumberAfter}{follow}))re"
    uR"re((?:(?:{at})\s*)?)re"
    // the start: 9, 9:30, 9:30:00, 9.30 (with am/pm only), each with an optional am/pm
    uR"re((?<start>\d{1,2}(?!\d)(?::\d{2}(?!\d)(?::\d{2}(?!\d))?|\.\d{2}(?!\d)(?=\s?{ampm}))?(?:\s?{ampm})?))re"
    // the end of a span: a full time, or a bare hour where "at 9" would be one
    uR"re((?:{spanSep}(?<end>\d{1,2}(?!\d)(?::\d{2}(?!\d)(?:\s?{ampm})?|(?:\.\d{2}(?!\d))?\s?{ampm})re"
    uR"re(|{noNumberAfter}{follow})))?)re";
constexpr char16_t kNumericDay[] =
    // 2026-06-12, 2026/06/12, 2026.06.12
    uR"re((?:\d{4}(?:-\d{1,2}-|/\d{1,2}/|\.\d{1,2}\.)\d{1,2}(?!\d))re"
    // 12 June, 12th of June 2027, 12. Juni, 12 de junio de 2027
    uR"re(|\d{1,2}(?!\d)(?:st|nd|rd|th|\.)?\s*(?:(?:{connectors})\s+)?(?<month>{months}))re"
    uR"re((?:,?\s*(?:(?:{connectors})\s+)?\d{4}(?!\d))?)re"
    // 12/06/2027, 12/06/27, and 12/06 with two digits each ("1/2" and "24/7" are no dates)
    uR"re(|(?=\d{1,2}/\d{1,2}/(?:\d{4}|\d{2})(?!\d)|\d{2}/\d{2}(?!/?\d))\d{1,2}/\d{1,2}(?:/(?:\d{4}|\d{2}))?(?!\d))re"
    // 12.06.2027 and 12.06. with its dot ("1.5" and "10.12" are no dates)
    uR"re(|(?=\d{1,2}\.\d{1,2}\.(?:\d{4}|\d{2})?(?!\d))\d{1,2}\.\d{1,2}\.(?:(?:\d{4}|\d{2})(?!\d))?)re"
    // 12-06-2027
    uR"re(|\d{1,2}-\d{1,2}-\d{4}(?!\d)))re";
// June 12, June 12th, 2027
constexpr char16_t kMonthDay[] =
    uR"re((?<month>{months})\s*\d{1,2}(?!\d)(?:st|nd|rd|th)?(?!\w)(?![.,:]\d)(?:,?\s*\d{4}(?!\d))?)re";
constexpr char16_t kDuration[] =
    uR"re(for\s+(?:(?<n>\d{1,3}(?:[.,]\d{1,2})?)\s*(?<u>hours?|hrs?|h|minutes?|mins?|m)(?!\w))re"
    uR"re((?:\s*(?:and\s+)?(?<m>\d{1,2})\s*(?:minutes?|mins?|m)(?!\w))?)re"
    uR"re(|(?<a>an?|one)\s+(?<v>hour|minute)(?!\w)|(?<half>half\s+an\s+hour)(?!\w)))re";

// ---- what a locale knows

struct Relative {
    int dayOffset = 0;
    int weekday = 0;    // 1 = Sunday .. 7 = Saturday; 0: a day offset
    int direction = 0;  // for a weekday: -1 last, 0 this, 1 next
    bool tonight = false;
};

// None: no word or "o'clock"; Hour24: the locale's word for an hour on a 24-hour clock ("Uhr").
enum class Meridiem { None, Am, Pm, Hour24 };

// What may start at an offset of a text: bits of these.
enum Start : int {
    kDayNumber = 1,  // a number a date may start with
    kAt = 2,         // at, from, @, the locale's "at"
    kQualifier = 4,  // next, this, on, last, coming
    kThe = 8,        // the 12th of June
    kRelativeWord = 16,
    kWeekdayWord = 32,
    kMonthWord = 64,
    kTimeNumber = 128,  // a number a time may start with
    kTimeStart = kTimeNumber | kAt,
    kDayStart = kDayNumber | kQualifier | kThe | kRelativeWord | kWeekdayWord | kMonthWord,
};

// Everything a locale needs, made once and shared between detectors (read-only after that).
struct Rules {
    std::unique_ptr<Regex> relative, weekday, numericDay, monthDay, time, duration;
    QHash<QString, int> months;    // 1..12
    QHash<QString, int> weekdays;  // 1 = Sunday .. 7
    QHash<QString, Relative> relatives;
    QHash<QString, Meridiem> meridiems;  // the locale's own words for am, pm and o'clock
    QHash<QString, int> firstWords;      // the words a phrase may start with: Start bits
    // The words that may follow the first number of a date ("June", "th") or a time ("pm", "to").
    QSet<QString> dayNumberFollowers, timeNumberFollowers;
    bool monthFirst = false;  // "12/06" is December 6
    bool twelveHourClock = false;
    int numericMonth = -1, monthDayMonth = -1, timeStart = -1, timeEnd = -1;
    int durationNumber = -1, durationUnit = -1, durationMinutes = -1, durationArticle = -1, durationArticleUnit = -1,
        durationHalf = -1;

    bool valid() const {
        for (const auto* re : {&relative, &weekday, &numericDay, &monthDay, &time, &duration})
            if (!*re || !(*re)->isValid()) return false;
        return true;
    }
};

void addName(QHash<QString, int>& map, QStringList& keys, const QString& name, int value) {
    const QString key = keyOf(name);
    if (key.isEmpty() || map.contains(key)) return;
    if (!numbersIn(key).isEmpty()) return;  // "6月" is written with digits, not a name
    map.insert(key, value);
    keys.append(key);
}

void addSymbols(const icu::Locale& locale, Rules& rules, QStringList& monthKeys, QStringList& weekdayKeys) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale gregorian(locale);
    gregorian.setKeywordValue("calendar", "gregorian", status);
    status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(gregorian, status);
    if (U_FAILURE(status)) return;
    using S = icu::DateFormatSymbols;
    for (const S::DtContextType context : {S::FORMAT, S::STANDALONE}) {
        for (const S::DtWidthType width : {S::WIDE, S::ABBREVIATED}) {
            int32_t count = 0;
            const icu::UnicodeString* months = symbols.getMonths(count, context, width);
            for (int32_t i = 0; i < count && i < 12; ++i) addName(rules.months, monthKeys, fromIcu(months[i]), i + 1);
            const icu::UnicodeString* days = symbols.getWeekdays(count, context, width);
            for (int32_t i = 1; i < count && i <= 7; ++i) addName(rules.weekdays, weekdayKeys, fromIcu(days[i]), i);
        }
    }
}

void addRelative(Rules& rules, QStringList& keys, const QString& phrase, Relative meaning) {
    const QString key = keyOf(phrase);
    if (key.isEmpty() || rules.relatives.contains(key) || !numbersIn(key).isEmpty()) return;
    rules.relatives.insert(key, meaning);
    keys.append(key);
}

// ICU's names for yesterday, today, tomorrow (and the days beside them) and next/this/last weekday.
void addRelativeNames(const icu::Locale& locale, Rules& rules, QStringList& keys) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::RelativeDateTimeFormatter format(locale, status);
    if (U_FAILURE(status)) return;
    auto phrase = [&](UDateDirection direction, UDateAbsoluteUnit unit) {
        UErrorCode s = U_ZERO_ERROR;
        icu::UnicodeString out;
        format.format(direction, unit, out, s);
        return U_SUCCESS(s) ? fromIcu(out) : QString();
    };
    const std::array<std::pair<UDateDirection, int>, 5> days{{{UDAT_DIRECTION_LAST_2, -2},
                                                              {UDAT_DIRECTION_LAST, -1},
                                                              {UDAT_DIRECTION_THIS, 0},
                                                              {UDAT_DIRECTION_NEXT, 1},
                                                              {UDAT_DIRECTION_NEXT_2, 2}}};
    for (const auto& [direction, offset] : days)
        addRelative(rules, keys, phrase(direction, UDAT_ABSOLUTE_DAY), {offset});
    const std::array<UDateAbsoluteUnit, 7> weekdays{
        UDAT_ABSOLUTE_SUNDAY,   UDAT_ABSOLUTE_MONDAY, UDAT_ABSOLUTE_TUESDAY, UDAT_ABSOLUTE_WEDNESDAY,
        UDAT_ABSOLUTE_THURSDAY, UDAT_ABSOLUTE_FRIDAY, UDAT_ABSOLUTE_SATURDAY};
    for (int i = 0; i < 7; ++i) {
        addRelative(rules, keys, phrase(UDAT_DIRECTION_NEXT, weekdays[i]), {0, i + 1, 1});
        addRelative(rules, keys, phrase(UDAT_DIRECTION_THIS, weekdays[i]), {0, i + 1, 0});
        addRelative(rules, keys, phrase(UDAT_DIRECTION_LAST, weekdays[i]), {0, i + 1, -1});
    }
}

void addMeridiems(const icu::Locale& locale, Rules& rules) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) return;
    int32_t count = 0;
    const icu::UnicodeString* strings = symbols.getAmPmStrings(count);
    for (int32_t i = 0; i < count && i < 2; ++i) {
        const QString key = keyOf(fromIcu(strings[i]));
        if (!key.isEmpty() && !rules.meridiems.contains(key))
            rules.meridiems.insert(key, i == 1 ? Meridiem::Pm : Meridiem::Am);
    }
}

// The literal texts of a date pattern, quotes removed, each with the field after it (none at
// the end): "d 'de' MMMM 'de' y" has "de" before M and "de" before y; and its fields in order ("dMy").
struct PatternParts {
    QString fields;
    QList<std::pair<QString, QChar>> literals;
};

PatternParts partsOf(const QString& pattern) {
    PatternParts parts;
    QString literal;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {  // a field
            if (!literal.isEmpty()) parts.literals.append({literal, c});
            literal.clear();
            if (!parts.fields.endsWith(c)) parts.fields += c;
        } else {
            literal += c;
        }
    }
    if (!literal.isEmpty()) parts.literals.append({literal, QChar()});
    return parts;
}

QString patternOf(const icu::DateFormat* format) {
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format);
    if (!simple) return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return fromIcu(pattern);
}

// A literal that is one word ("de", "um"), as a key; empty otherwise.
QString wordOf(const QString& literal) {
    const QString word = keyOf(text::trimmed(literal));
    return !word.isEmpty() && wordEnd(word, 0) == word.size() ? word : QString();
}

// From the locale's date formats: the order of day and month in a short date; the words a long
// date puts between its numbers and the month ("12 de junio de 2027") and a long date with a
// time before the hour ("morgen um 9", "amanhã às 15:00"); whether its clock runs to 12.
void addFormats(const icu::Locale& locale, Rules& rules, QStringList& connectors, QStringList& atWords) {
    using F = icu::DateFormat;
    std::unique_ptr<F> shortDate(F::createDateInstance(F::kShort, locale));
    const QString fields = partsOf(patternOf(shortDate.get())).fields;
    const qsizetype day = fields.indexOf(u'd');
    const qsizetype month = std::max(fields.indexOf(u'M'), fields.indexOf(u'L'));
    rules.monthFirst = day >= 0 && month >= 0 && month < day;
    std::unique_ptr<F> longDate(F::createDateInstance(F::kLong, locale));
    for (const auto& [literal, next] : partsOf(patternOf(longDate.get())).literals)
        if (const QString word = wordOf(literal); !word.isEmpty() && !connectors.contains(word))
            connectors.append(word);
    std::unique_ptr<F> dateTime(F::createDateTimeInstance(F::kLong, F::kShort, locale));
    for (const auto& [literal, next] : partsOf(patternOf(dateTime.get())).literals) {
        if (!QStringLiteral("hHkK").contains(next)) continue;
        if (const QString word = wordOf(literal); !word.isEmpty() && !atWords.contains(word)) atWords.append(word);
        break;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) return;
    const UDateFormatHourCycle cycle = generator->getDefaultHourCycle(status);
    rules.twelveHourClock = U_SUCCESS(status) && (cycle == UDAT_HOUR_CYCLE_11 || cycle == UDAT_HOUR_CYCLE_12);
    // The word an hour alone is written with ("HH 'Uhr'"); not a single letter ("HH 'h'"), which
    // is as often the unit of a duration ("2 h de sport").
    status = U_ZERO_ERROR;
    const icu::UnicodeString hour = generator->getBestPattern(icu::UnicodeString(u"H"), status);
    if (U_FAILURE(status)) return;
    for (const auto& literal : partsOf(fromIcu(hour)).literals)
        if (const QString word = wordOf(literal.first); word.size() > 1) rules.meridiems.insert(word, Meridiem::Hour24);
}

// Alternatives of words for a pattern: "of|de".
QString wordsPattern(const QStringList& words) {
    QStringList alternatives;
    for (const QString& word : words) {
        QString alt;
        for (const char32_t c : codePoints(word)) alt += escaped(c);
        alternatives.append(alt);
    }
    return alternatives.join(u'|');
}

void addFirstWords(Rules& rules, const QStringList& phrases, int kind) {
    for (const QString& phrase : phrases) {
        const QString key = keyOf(phrase);
        const QString word = key.left(wordEnd(key, 0));
        if (!word.isEmpty()) rules.firstWords[word] |= kind;
    }
}

std::shared_ptr<const Rules> makeRules(const QString& localeId) {
    auto rules = std::make_shared<Rules>();
    const icu::Locale locale(localeId.toUtf8().constData());
    const icu::Locale english("en");

    // The locale's names first: where English spells one of them otherwise, the locale's wins.
    QStringList monthKeys, weekdayKeys, relativeKeys;
    addSymbols(locale, *rules, monthKeys, weekdayKeys);
    addSymbols(english, *rules, monthKeys, weekdayKeys);
    // Common English spellings ICU does not list.
    addName(rules->months, monthKeys, u"sept"_s, 9);
    addName(rules->weekdays, weekdayKeys, u"tues"_s, 3);
    addName(rules->weekdays, weekdayKeys, u"thur"_s, 5);
    addName(rules->weekdays, weekdayKeys, u"thurs"_s, 5);
    addRelative(*rules, relativeKeys, u"tonight"_s, {0, 0, 0, true});
    addRelative(*rules, relativeKeys, u"day after tomorrow"_s, {2});
    addRelativeNames(locale, *rules, relativeKeys);
    addRelativeNames(english, *rules, relativeKeys);
    addMeridiems(locale, *rules);
    QStringList connectors{u"of"_s}, atWords{u"at"_s, u"from"_s};
    addFormats(locale, *rules, connectors, atWords);

    QString localMeridiems;
    for (auto it = rules->meridiems.cbegin(); it != rules->meridiems.cend(); ++it) {
        localMeridiems += u'|';
        for (const char32_t c : codePoints(it.key())) localMeridiems += escaped(c);
        localMeridiems += u"\\.?"_s;
    }
    const QString months = namesPattern(monthKeys);
    const QString weekdays = namesPattern(weekdayKeys);
    const QString relatives = namesPattern(relativeKeys);
    const QString ampm = fill(kAmPm, {{u"{local}", localMeridiems}});
    const QString time =
        fill(kTime, {{u"{strict}", fill(kStrictTime, {{u"{ampm}", ampm}})},
                     {u"{ampm}", ampm},
                     {u"{spanSep}", QString::fromUtf16(kSpanSep)},
                     {u"{noNumberAfter}", QString::fromUtf16(kNoNumberAfter)},
                     {u"{follow}", fill(kFollow, {{u"{relatives}", relatives}, {u"{weekdays}", weekdays}})},
                     {u"{at}", wordsPattern(atWords) + u"|@"_s}});
    const QString start = QString::fromUtf16(kStart), end = QString::fromUtf16(kEnd);
    auto compile = [](const QString& pattern) { return std::make_unique<Regex>(pattern, Regex::CaseInsensitive); };
    rules->relative = compile(relatives);
    rules->weekday = compile(weekdays);
    rules->numericDay =
        compile(start + fill(kNumericDay, {{u"{months}", months}, {u"{connectors}", wordsPattern(connectors)}}) + end);
    rules->monthDay = compile(fill(kMonthDay, {{u"{months}", months}}) + end);
    rules->time = compile(start + time + end);
    rules->duration = compile(QString::fromUtf16(kDuration) + end);
    if (!rules->valid()) return rules;

    rules->numericMonth = rules->numericDay->groupNumber(u"month"_s);
    rules->monthDayMonth = rules->monthDay->groupNumber(u"month"_s);
    rules->timeStart = rules->time->groupNumber(u"start"_s);
    rules->timeEnd = rules->time->groupNumber(u"end"_s);
    const Regex& du = *rules->duration;
    rules->durationNumber = du.groupNumber(u"n"_s);
    rules->durationUnit = du.groupNumber(u"u"_s);
    rules->durationMinutes = du.groupNumber(u"m"_s);
    rules->durationArticle = du.groupNumber(u"a"_s);
    rules->durationArticleUnit = du.groupNumber(u"v"_s);
    rules->durationHalf = du.groupNumber(u"half"_s);

    addFirstWords(*rules, monthKeys, kMonthWord);
    addFirstWords(*rules, weekdayKeys, kWeekdayWord);
    addFirstWords(*rules, relativeKeys, kRelativeWord);
    addFirstWords(*rules, {u"next"_s, u"this"_s, u"on"_s, u"last"_s, u"coming"_s}, kQualifier);
    addFirstWords(*rules, {u"the"_s}, kThe);
    addFirstWords(*rules, atWords, kAt);
    for (const QStringList& words : {QStringList{u"st"_s, u"nd"_s, u"rd"_s, u"th"_s}, connectors})
        for (const QString& word : words) rules->dayNumberFollowers.insert(word);
    for (const QString& key : monthKeys) rules->dayNumberFollowers.insert(key.left(wordEnd(key, 0)));
    for (const QString& word : {u"am"_s, u"pm"_s, u"a"_s, u"p"_s, u"o"_s, u"oclock"_s, u"to"_s, u"until"_s, u"till"_s})
        rules->timeNumberFollowers.insert(word);
    for (const QString& key : rules->meridiems.keys()) rules->timeNumberFollowers.insert(key.left(wordEnd(key, 0)));
    return rules;
}

std::shared_ptr<const Rules> rulesFor(const QString& localeId) {
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<const Rules>> made;
    std::lock_guard lock(mutex);
    auto it = made.find(localeId);
    if (it == made.end()) it = made.emplace(localeId, makeRules(localeId)).first;
    return it->second;
}

// ---- what a phrase says

struct LocalDate {
    int year = 0, month = 0, day = 0;
    auto operator<=>(const LocalDate&) const = default;
};

struct TimeOfDay {
    int hour = 0, minute = 0;
    Meridiem meridiem = Meridiem::None;
    bool zeroPadded = false;  // "09:30" is the morning
    bool hourOnly = false;    // "at 9", "3-4pm": no minutes written

    bool twelveHour() const { return meridiem == Meridiem::Am || meridiem == Meridiem::Pm; }
    int minutes() const {
        const int h = twelveHour() ? hour % 12 + (meridiem == Meridiem::Pm ? 12 : 0) : hour;
        return h * 60 + minute;
    }
    bool valid() const {
        if (minute < 0 || minute > 59) return false;
        return twelveHour() ? hour >= 1 && hour <= 12 : hour >= 0 && hour <= 23;
    }
};

struct Phrase {
    enum class Day { None, Relative, Weekday, Date } day = Day::None;
    Relative relative;
    LocalDate date;  // year 0: the next such date
    std::optional<TimeOfDay> start, end;
    double duration = 0;
};

// The day part as matched: a relative day, a weekday, a date, or a weekday with a date.
struct DayMatch {
    QString qualifier;  // "next", "on", ... as a key
    std::optional<Regex::Match> relative, weekday, numericDay, monthDay;
    qsizetype end = 0;
};

qsizetype endOf(const Regex::Match& m) {
    return m.start + m.length;
}

// The offset after the blanks at i; -1 when there are none.
qsizetype afterBlanks(QStringView text, qsizetype i) {
    const qsizetype from = i;
    while (i < text.size() && isBlank(text[i])) ++i;
    return i > from ? i : -1;
}

// Where the next part of a phrase may start: after blanks or a comma ("Fri, 14:00"); -1 when
// nothing separates it.
qsizetype afterSeparator(QStringView text, qsizetype i) {
    const qsizetype from = i;
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i < text.size() && text[i] == u',') {
        ++i;
        while (i < text.size() && isBlank(text[i])) ++i;
    }
    return i > from && i < text.size() ? i : -1;
}

}  // namespace

struct DateDetector::Impl {
    std::shared_ptr<const Rules> rules;
    dates::WallClock wall;
    // A search runs on one detector at a time; the matchers and the key are its scratch state.
    mutable Regex::Matcher relative, weekday, numericDay, monthDay, time, duration;
    mutable QString key;
    mutable std::optional<std::pair<Instant, dates::Components>> nowComponents;
    mutable std::map<int, LocalDate> daysFromToday;  // for nowComponents

    Impl(std::shared_ptr<const Rules> r, const QString& zoneId)
        : rules(std::move(r)),
          wall(zoneId),
          relative(*rules->relative),
          weekday(*rules->weekday),
          numericDay(*rules->numericDay),
          monthDay(*rules->monthDay),
          time(*rules->time),
          duration(*rules->duration) {}

    void reset(const QString& text) const {
        for (Regex::Matcher* m : {&relative, &weekday, &numericDay, &monthDay, &time, &duration}) m->reset(text);
    }
    int startsAt(const QString& text, qsizetype i) const;
    // The same where no word character comes before i.
    int startsAtWord(const QString& text, qsizetype i) const;
    int numberStarts(const QString& text, qsizetype i) const;
    const QString& keyFor(QStringView s) const {
        keyInto(s, key);
        return key;
    }
    const QString& wordKey(QStringView letters) const {
        keyInto(letters, key, true);
        return key;
    }

    std::optional<DetectedDate> phraseAt(const QString& text, qsizetype i, Instant now, qsizetype& resumeAt) const;
    std::optional<DayMatch> dayAt(const QString& text, qsizetype i) const;
    bool dateAt(qsizetype i, int starts, DayMatch& out) const;
    bool isBareShortWeekday(const QString& text, const DayMatch& m) const;

    bool readDay(const DayMatch& m, Phrase& out) const;
    bool readTime(const Regex::Match& m, Phrase& out) const;
    bool readDuration(const Regex::Match& m, Phrase& out) const;
    std::optional<TimeOfDay> timeOf(QStringView part) const;
    std::optional<Meridiem> meridiemOf(QStringView s) const;

    std::optional<Instant> resolve(const Phrase& phrase, Instant now, double& duration) const;
    LocalDate shifted(LocalDate d, int days) const;
    std::optional<Instant> at(LocalDate d, int minutes) const;
    bool exists(LocalDate d) const { return wall.instant(d.year, d.month, d.day, 12, 0, 0).has_value(); }
    // An hour from 1 to 11 without am/pm or leading zero, where the afternoon may be meant.
    bool ambiguous(const TimeOfDay& t) const {
        return t.meridiem == Meridiem::None && t.hour >= 1 && t.hour <= 11 && !t.zeroPadded &&
               (t.hourOnly || rules->twelveHourClock);
    }
};

int DateDetector::Impl::startsAt(const QString& text, qsizetype i) const {
    if (i >= text.size() || text[i].isLowSurrogate()) return 0;
    if (i > 0 && isWordCharacter(codePointAt(text, i >= 2 && text[i - 1].isLowSurrogate() ? i - 2 : i - 1))) return 0;
    return startsAtWord(text, i);
}

int DateDetector::Impl::startsAtWord(const QString& text, qsizetype i) const {
    const char32_t c = codePointAt(text, i);
    if (u_isdigit(static_cast<UChar32>(c))) return numberStarts(text, i);
    const qsizetype end = c == u'@' ? i + 1 : wordEnd(text, i);
    int starts = c == u'@' ? kAt : (end > i ? rules->firstWords.value(wordKey(QStringView(text).mid(i, end - i))) : 0);
    // "at" and "from" start a time only before a number.
    if (starts & kAt) {
        qsizetype next = end;
        while (next < text.size() && isBlank(text[next])) ++next;
        if (next >= text.size() || !u_isdigit(static_cast<UChar32>(codePointAt(text, next)))) starts &= ~kAt;
    }
    return starts;
}

// A cheap test before the patterns run, of what they allow after the first number of a date
// ("12.", "12/", "12-", "12th", "12 June") or a time ("9:", "9.30pm", "3-", "3pm", "3 to 4pm"):
// kDayNumber, kTimeNumber, both or 0. A number of three or five and more digits starts neither;
// one of four only "2026-06-12".
int DateDetector::Impl::numberStarts(const QString& text, qsizetype i) const {
    qsizetype end = i;
    int digits = 0;
    for (char32_t c; end < text.size() && u_isdigit(static_cast<UChar32>(c = codePointAt(text, end)));) {
        end += widthOf(c);
        ++digits;
    }
    if (end >= text.size()) return 0;
    auto isDash = [](QChar c) { return c == u'-' || c == u'\u2013' || c == u'\u2014'; };
    const QChar after = text[end];
    if (digits == 4) return after == u'-' || after == u'/' || after == u'.' ? kDayNumber : 0;
    if (digits > 2) return 0;
    if (after == u':') return kTimeNumber;
    if (after == u'/') return kDayNumber;
    if (after == u'.' || isDash(after)) return kDayNumber | kTimeNumber;
    qsizetype word = end;
    while (word < text.size() && isBlank(text[word])) ++word;
    if (word >= text.size()) return 0;
    if (word > end && isDash(text[word])) return kTimeNumber;
    const qsizetype wordStop = wordEnd(text, word);
    if (wordStop == word) return 0;
    const QString& key = wordKey(QStringView(text).mid(word, wordStop - word));
    return (rules->dayNumberFollowers.contains(key) ? kDayNumber : 0) |
           (rules->timeNumberFollowers.contains(key) ? kTimeNumber : 0);
}

bool DateDetector::Impl::dateAt(qsizetype i, int starts, DayMatch& out) const {
    if ((starts & kDayNumber) && (out.numericDay = numericDay.matchAt(i))) {
        out.end = endOf(*out.numericDay);
        return true;
    }
    if ((starts & kMonthWord) && (out.monthDay = monthDay.matchAt(i))) {
        out.end = endOf(*out.monthDay);
        return true;
    }
    return false;
}

// [next|this|on|last|coming] followed by a weekday (with an optional date after it) or by
// [the] and a date; or a relative day ("tomorrow", "nächsten Montag").
std::optional<DayMatch> DateDetector::Impl::dayAt(const QString& text, qsizetype i) const {
    DayMatch m;
    int starts = startsAt(text, i);
    if ((starts & kRelativeWord) && (m.relative = relative.matchAt(i))) {
        m.end = endOf(*m.relative);
        return m;
    }
    auto skipWord = [&](qsizetype at) {
        const qsizetype next = afterBlanks(text, wordEnd(text, at));
        starts = next < 0 ? 0 : startsAt(text, next);
        return next;
    };
    if (starts & kQualifier) {
        m.qualifier = keyFor(QStringView(text).mid(i, wordEnd(text, i) - i));
        if ((i = skipWord(i)) < 0) return std::nullopt;
    }
    if (starts & kThe) {
        if ((i = skipWord(i)) < 0 || !dateAt(i, starts, m)) return std::nullopt;
        return m;
    }
    if ((starts & kWeekdayWord) && (m.weekday = weekday.matchAt(i))) {
        m.end = endOf(*m.weekday);
        // A date after the weekday is the day meant: "Fri 12 June", "Friday, the 12th of June".
        if (qsizetype next = afterSeparator(text, m.end); next >= 0) {
            starts = startsAt(text, next);
            if (starts & kThe) next = skipWord(next);
            if (next >= 0) dateAt(next, starts, m);
        }
        return m;
    }
    if (dateAt(i, starts, m)) return m;
    return std::nullopt;
}

// "Sat down", "Wed the twins": a short weekday name with nothing of a date around it, before a
// word in lower case, is that word's beginning of a sentence more often than a day. "Sat",
// "Fri: invoice", "on Sat" and "Mo. Zahnarzt" stay days.
bool DateDetector::Impl::isBareShortWeekday(const QString& text, const DayMatch& m) const {
    if (!m.weekday || m.numericDay || m.monthDay || !m.qualifier.isEmpty()) return false;
    const QString name = m.weekday->text();
    if (name.endsWith(u'.') || codePoints(name).size() > 3) return false;
    const qsizetype next = afterBlanks(text, m.end);
    return next >= 0 && u_islower(static_cast<UChar32>(codePointAt(text, next)));
}

std::optional<Meridiem> DateDetector::Impl::meridiemOf(QStringView s) const {
    const QString& k = keyFor(s);
    if (const auto it = rules->meridiems.constFind(k); it != rules->meridiems.cend()) return *it;
    // The English forms: a.m., p.m., o'clock.
    if (k.startsWith(u'a')) return Meridiem::Am;
    if (k.startsWith(u'p')) return Meridiem::Pm;
    if (k.startsWith(u'o')) return Meridiem::None;
    return std::nullopt;
}

// "9", "9:30", "9:30:00 pm", "9.45 a.m.", "7 o'clock".
std::optional<TimeOfDay> DateDetector::Impl::timeOf(QStringView part) const {
    const QList<Number> numbers = numbersIn(part);
    if (numbers.isEmpty()) return std::nullopt;
    TimeOfDay t;
    t.hour = numbers[0].value;
    t.zeroPadded = numbers[0].zeroPadded();
    t.hourOnly = numbers.size() == 1;
    if (numbers.size() > 1) t.minute = numbers[1].value;
    // Whatever follows the last digit is am/pm.
    const QStringView meridiem = text::trimmed(part.mid(numbers.back().end));
    if (!meridiem.isEmpty()) {
        const std::optional<Meridiem> m = meridiemOf(meridiem);
        if (!m) return std::nullopt;
        t.meridiem = *m;
    }
    if (!t.valid()) return std::nullopt;
    return t;
}

bool DateDetector::Impl::readTime(const Regex::Match& m, Phrase& out) const {
    std::optional<TimeOfDay> start = timeOf(m.groups.value(rules->timeStart));
    if (!start) return false;
    const QString endText = m.groups.value(rules->timeEnd);
    if (!endText.isNull()) {
        const std::optional<TimeOfDay> end = timeOf(endText);
        if (!end) return false;
        // "10-12 Uhr": both on a 24-hour clock. "3-4pm", "11-1pm": the start takes the end's half of
        // the day unless that puts it after the end.
        if (start->meridiem == Meridiem::None && end->meridiem == Meridiem::Hour24) start->meridiem = Meridiem::Hour24;
        if (start->meridiem == Meridiem::None && end->twelveHour() && !start->zeroPadded && start->hour >= 1 &&
            start->hour <= 12) {
            start->meridiem = end->meridiem;
            if (start->minutes() >= end->minutes())
                start->meridiem = end->meridiem == Meridiem::Am ? Meridiem::Pm : Meridiem::Am;
        }
        out.end = end;
    }
    out.start = start;
    return true;
}

bool DateDetector::Impl::readDay(const DayMatch& m, Phrase& out) const {
    if (m.numericDay || m.monthDay) {
        const Regex::Match& match = m.numericDay ? *m.numericDay : *m.monthDay;
        const QString monthName = match.groups.value(m.numericDay ? rules->numericMonth : rules->monthDayMonth);
        const QList<Number> numbers = numbersIn(match.text());
        auto yearOf = [](const Number& n) { return n.digits == 2 ? 2000 + n.value : n.value; };
        LocalDate& d = out.date;
        if (!monthName.isNull()) {
            const auto it = rules->months.constFind(keyFor(monthName));
            if (it == rules->months.cend() || numbers.isEmpty()) return false;
            d = {numbers.size() > 1 ? numbers[1].value : 0, *it, numbers[0].value};
        } else if (numbers.size() == 3 && numbers[0].digits == 4) {
            d = {numbers[0].value, numbers[1].value, numbers[2].value};
        } else if (numbers.size() >= 2) {
            const int first = numbers[0].value, second = numbers[1].value;
            const int year = numbers.size() > 2 ? yearOf(numbers[2]) : 0;
            d = rules->monthFirst ? LocalDate{year, first, second} : LocalDate{year, second, first};
        } else {
            return false;
        }
        out.day = Phrase::Day::Date;
        if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return false;
        // A date that no year has (31 April, 30 February) is no date.
        if (d.year > 0) return exists(d);
        return exists({2024, d.month, d.day});  // a leap year
    }
    if (m.relative) {
        const auto it = rules->relatives.constFind(keyFor(m.relative->text()));
        if (it == rules->relatives.cend()) return false;
        out.relative = *it;
        out.day = it->weekday ? Phrase::Day::Weekday : Phrase::Day::Relative;
        return true;
    }
    if (m.weekday) {
        const auto it = rules->weekdays.constFind(keyFor(m.weekday->text()));
        if (it == rules->weekdays.cend()) return false;
        out.day = Phrase::Day::Weekday;
        out.relative.weekday = *it;
        out.relative.direction = m.qualifier == u"next" ? 1 : (m.qualifier == u"last" ? -1 : 0);
        return true;
    }
    return false;
}

bool DateDetector::Impl::readDuration(const Regex::Match& m, Phrase& out) const {
    const Rules& r = *rules;
    if (const QString amount = m.groups.value(r.durationNumber); !amount.isNull()) {
        const QList<Number> numbers = numbersIn(amount);
        double value = numbers.value(0).value;
        if (numbers.size() > 1) {
            double scale = 1;
            for (int i = 0; i < numbers[1].digits; ++i) scale *= 10;
            value += numbers[1].value / scale;
        }
        const bool hours = keyFor(m.groups.value(r.durationUnit)).startsWith(u'h');
        out.duration = value * (hours ? 3600 : 60);
        if (const QString minutes = m.groups.value(r.durationMinutes); !minutes.isNull()) {
            if (!hours) return false;
            out.duration += numbersIn(minutes).value(0).value * 60.0;
        }
    } else if (!m.groups.value(r.durationArticle).isNull()) {
        out.duration = keyFor(m.groups.value(r.durationArticleUnit)) == u"hour" ? 3600 : 60;
    } else if (!m.groups.value(r.durationHalf).isNull()) {
        out.duration = 1800;
    }
    return out.duration > 0;
}

LocalDate DateDetector::Impl::shifted(LocalDate d, int days) const {
    // From midday, so that a clock change never moves the result onto a neighbouring day.
    const std::optional<Instant> noon = wall.instant(d.year, d.month, d.day, 12, 0, 0);
    if (!noon) return d;
    const dates::Components c = wall.components(*noon + days * 86400.0);
    return {c.year, c.month, c.day};
}

std::optional<Instant> DateDetector::Impl::at(LocalDate d, int minutes) const {
    if (minutes >= 24 * 60) {
        d = shifted(d, minutes / (24 * 60));
        minutes %= 24 * 60;
    }
    return wall.instant(d.year, d.month, d.day, minutes / 60, minutes % 60, 0);
}

std::optional<Instant> DateDetector::Impl::resolve(const Phrase& phrase, Instant now, double& duration) const {
    // Every row of a list asks with the same now.
    if (!nowComponents || nowComponents->first != now) {
        nowComponents = {now, wall.components(now)};
        daysFromToday.clear();
    }
    const dates::Components& c = nowComponents->second;
    const LocalDate today{c.year, c.month, c.day};
    auto fromToday = [&](int days) {
        auto it = daysFromToday.find(days);
        if (it == daysFromToday.end()) it = daysFromToday.emplace(days, shifted(today, days)).first;
        return it->second;
    };

    // On a day other than today an ambiguous hour from 1 to 6 is the afternoon's, 7-11 the morning's.
    auto daytime = [&](const TimeOfDay& t) {
        return ambiguous(t) && t.hour <= 6 ? t.minutes() + 12 * 60 : t.minutes();
    };
    // Today: the first reading still ahead (an ambiguous hour has two), else the first one.
    // The end of a span: the first of its readings after the start, on the next day when need be.
    auto endMinutes = [&](int startMinutes) {
        const TimeOfDay& e = *phrase.end;
        std::array<int, 4> candidates{e.minutes(), e.minutes() + 24 * 60, -1, -1};
        if (ambiguous(e))
            candidates = {e.minutes(), e.minutes() + 12 * 60, e.minutes() + 24 * 60, e.minutes() + 36 * 60};
        for (const int candidate : candidates)
            if (candidate > startMinutes) return candidate;
        return startMinutes;
    };
    auto onToday = [&](const TimeOfDay& t) {
        if (const auto when = at(today, t.minutes()); when && *when > now) return t.minutes();
        // The evening's reading, unless that makes a span run past midnight ("from 9 to 5").
        const int evening = t.minutes() + 12 * 60;
        if (ambiguous(t) && !(phrase.end && endMinutes(evening) >= 24 * 60))
            if (const auto when = at(today, evening); when && *when > now) return evening;
        return t.minutes();
    };

    LocalDate date = today;
    int minutes = phrase.relative.tonight ? 20 * 60 : 12 * 60;
    switch (phrase.day) {
        case Phrase::Day::None: {
            // A time alone: its next occurrence.
            minutes = onToday(*phrase.start);
            if (const auto when = at(today, minutes); !when || *when <= now) {
                date = fromToday(1);
                minutes = daytime(*phrase.start);
            }
            break;
        }
        case Phrase::Day::Relative:
            date = fromToday(phrase.relative.dayOffset);
            if (const std::optional<TimeOfDay>& t = phrase.start) {
                // Tonight every hour up to 12 without am/pm is the evening's; 12 is midnight.
                if (phrase.relative.tonight)
                    minutes = t->meridiem == Meridiem::None && !t->zeroPadded && t->hour >= 1 && t->hour <= 12
                                  ? t->minutes() + 12 * 60
                                  : t->minutes();
                else
                    minutes = date == today ? onToday(*t) : daytime(*t);
            }
            break;
        case Phrase::Day::Weekday: {
            // The next such day, today included; "next" from tomorrow on, "last" back from yesterday.
            const int distance = (phrase.relative.weekday - c.weekday + 7) % 7;
            const int direction = phrase.relative.direction;
            const int offset = direction > 0   ? (distance == 0 ? 7 : distance)
                               : direction < 0 ? -((7 - distance) % 7 == 0 ? 7 : (7 - distance) % 7)
                                               : distance;
            date = fromToday(offset);
            if (phrase.start) minutes = offset == 0 ? onToday(*phrase.start) : daytime(*phrase.start);
            // "Friday" said on a Friday once its time has passed: next week's.
            if (offset == 0) {
                if (const auto when = at(date, minutes); !when || *when <= now) {
                    date = fromToday(7);
                    if (phrase.start) minutes = daytime(*phrase.start);
                }
            }
            break;
        }
        case Phrase::Day::Date: {
            date = phrase.date;
            if (date.year == 0) {
                // The next such day not before today; 29 February waits for a leap year.
                date.year = today.year;
                if (LocalDate{0, date.month, date.day} < LocalDate{0, today.month, today.day}) ++date.year;
                while (!exists(date) && date.year < today.year + 8) ++date.year;
            }
            if (!exists(date)) return std::nullopt;
            if (phrase.start) minutes = date == today ? onToday(*phrase.start) : daytime(*phrase.start);
            break;
        }
    }

    const std::optional<Instant> start = at(date, minutes);
    if (!start) return std::nullopt;
    duration = phrase.duration;
    // A span that a clock change swallows ("2:30-3:00" on the morning the clocks go forward) has none.
    if (phrase.end)
        if (const auto end = at(date, endMinutes(minutes))) duration = std::max(0.0, *end - *start);
    return start;
}

DateDetector::DateDetector(const QString& localeId, const QString& zoneId)
    : d(std::make_unique<Impl>(rulesFor(localeId.isEmpty() ? text::currentLocaleId() : localeId),
                               zoneId.isEmpty() ? dates::currentTimeZoneId() : zoneId)) {}

DateDetector::~DateDetector() = default;

std::optional<DetectedDate> DateDetector::firstMatch(const QString& text, Instant now) const {
    if (!d->rules->valid()) return std::nullopt;
    d->reset(text);
    // Phrases start where a word or number does: the rest of one is passed over.
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = codePointAt(text, i);
        if (!isWordCharacter(c) && c != u'@') {
            i += widthOf(c);
            continue;
        }
        qsizetype next = i + widthOf(c);
        while (next < text.size() && isWordCharacter(c = codePointAt(text, next))) next += widthOf(c);
        const std::optional<DetectedDate> found = d->phraseAt(text, i, now, next);
        if (found) return found;
        i = next;
    }
    return std::nullopt;
}

// The phrase that starts at i, if any; an invalid one moves resumeAt past its end.
std::optional<DetectedDate> DateDetector::Impl::phraseAt(const QString& text, qsizetype i, Instant now,
                                                         qsizetype& resumeAt) const {
    const int starts = startsAtWord(text, i);
    if (!starts) return std::nullopt;
    std::optional<DayMatch> day;
    std::optional<Regex::Match> timeMatch;
    qsizetype end = i;
    if ((starts & kDayStart) && (day = dayAt(text, i))) {
        end = day->end;
        const qsizetype next = afterSeparator(text, end);
        if (next >= 0 && (startsAt(text, next) & kTimeStart) && (timeMatch = time.matchAt(next)))
            end = endOf(*timeMatch);
    } else if ((starts & kTimeStart) && (timeMatch = time.matchAt(i))) {
        end = endOf(*timeMatch);
        const qsizetype next = afterSeparator(text, end);
        if (next >= 0 && (startsAt(text, next) & kDayStart) && (day = dayAt(text, next))) end = day->end;
    } else {
        return std::nullopt;
    }
    if (day && !timeMatch && isBareShortWeekday(text, *day)) return std::nullopt;
    Phrase phrase;
    bool valid = (!day || readDay(*day, phrase)) && (!timeMatch || readTime(*timeMatch, phrase));
    if (const qsizetype next = afterSeparator(text, end); valid && next >= 0) {
        if (const std::optional<Regex::Match> span = duration.matchAt(next)) {
            valid = readDuration(*span, phrase);
            end = endOf(*span);
        }
    }
    double seconds = 0;
    if (const std::optional<Instant> when = valid ? resolve(phrase, now, seconds) : std::nullopt)
        return DetectedDate{*when, seconds, i, end - i};
    // An invalid date or time ("31 February", "25:00") is no match, and no part of it is either.
    resumeAt = std::max(resumeAt, end);
    return std::nullopt;
}

std::optional<DetectedDate> detectDate(const QString& text, Instant now) {
    thread_local std::unique_ptr<DateDetector> detector;
    thread_local QString key;
    const QString localeId = text::currentLocaleId();
    const QString zoneId = dates::currentTimeZoneId();
    const QString wanted = localeId + u'|' + zoneId;
    if (!detector || key != wanted) {
        detector = std::make_unique<DateDetector>(localeId, zoneId);
        key = wanted;
    }
    return detector->firstMatch(text, now);
}

}  // namespace morvelle
