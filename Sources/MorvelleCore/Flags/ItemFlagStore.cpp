/*
 * Keeps the marks a user puts on brief bullets, lets them expire, and mirrors them into a second
 * JSON file. User operations normalise the key and go through edit(), which picks up another
 * writer's file first, applies the change, prunes and saves, while a Notifier signals what
 * differs. A timer on the main queue reloads the file between operations. The expiry and topic
 * rules are pure functions over a state and a time, and load(), save() and writeFeedback() reach
 * them through prune(), so stale entries go before either file is built.
 */
#include "MorvelleCore/Flags/ItemFlagStore.h"

#include "MorvelleCore/Todos/TodoStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Json.h"
#include "Foundation/JsonWriter.h"
#include "Foundation/Text.h"

#include "PlatformCore/FileSystem/Files.h"

#include <QDir>
#include <QHash>
#include <QPointer>

#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace morvelle {

namespace {

// A date earlier than any real one, for keys that have none.
constexpr Instant kNoDate = -std::numeric_limits<double>::infinity();

// "é" may arrive as one code point or as "e" plus a combining accent. Both become the same hash
// key here, so the maps hold one entry for them.
QString keyOf(const QString& key) {
    return text::nfc(key);
}

// The result tells whether the key was present. The edit() callbacks return it to say whether they
// found what they work on.
template <typename Container, typename Key>
bool eraseKey(Container& c, const Key& key) {
    // contains() first: removing an absent key would still detach a shared container.
    if (!c.contains(key)) return false;
    c.remove(key);
    return true;
}

// Code-point order (not UTF-16 unit order) of two strings already in NFC.
bool codePointLess(const QString& a, const QString& b) {
    // The last argument asks ICU for code-point order. U+1F600 starts with unit D83D, so by units
    // it would sort before U+FF01, although its code point is the greater one.
    return u_strCompare(reinterpret_cast<const UChar*>(a.utf16()), static_cast<int32_t>(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), static_cast<int32_t>(b.size()), true) < 0;
}

// Position counts: the same texts in another order are a different list. Canonical equivalence
// keeps a mere change of normalisation form from causing a rewrite of feedback.json.
bool sameTexts(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!text::canonicallyEqual(a[i], b[i])) return false;
    return true;
}

// Two file keys with the same NFC form collapse into one entry, the later one in iteration order
// winning. On false, out may be partly filled, so the caller must discard it; decode() drops the
// whole record.
bool readTexts(const QJsonObject& object, ItemFlagStore::TextMap& out) {
    out.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString()) return false;
        out.insert(keyOf(it.key()), it.value().toString());
    }
    return true;
}

bool readDates(const QJsonObject& object, ItemFlagStore::DateMap& out) {
    out.reserve(object.size());
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // Infinite or NaN times are refused because prune() subtracts these values from the
        // current time and compares the result with limits.
        if (!it.value().isDouble() || !std::isfinite(it.value().toDouble())) return false;
        out.insert(keyOf(it.key()), it.value().toDouble());
    }
    return true;
}

void writeTexts(json::Writer& w, const ItemFlagStore::TextMap& map) {
    w.beginObject();
    for (auto it = map.cbegin(); it != map.cend(); ++it) w.key(it.key()).string(it.value());
    w.endObject();
}

void writeDates(json::Writer& w, const ItemFlagStore::DateMap& map) {
    w.beginObject();
    for (auto it = map.cbegin(); it != map.cend(); ++it) w.key(it.key()).number(it.value());
    w.endObject();
}

// Pieces shorter than 4 code units are shorter than 4 characters; below U+0300 (no marks, no
// surrogates, no jamo) every unit of a letter-or-number run is a character of its own.
bool hasFourCharacters(const QString& piece) {
    if (piece.size() < 4) return false;
    if (std::all_of(piece.cbegin(), piece.cend(), [](QChar c) { return c.unicode() < 0x300; })) return true;
    // Counting graphemes matters outside the simple range: two letters stored as surrogate pairs
    // fill 4 code units, yet are only 2 characters and must not count as a word.
    return text::graphemeCount(piece) >= 4;
}

// Calls f with each word of the topic rule, in text order, repeats included.
template <typename F>
void forEachSignificantWord(const QString& input, F&& f) {
    // Most bullets are ASCII with general punctuation (dashes, quotes, ellipses): none of that
    // punctuation is a letter, mark or number, and ASCII needs neither ICU casing nor NFC.
    const bool simple = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 || (u >= 0x2000 && u <= 0x206F);
    });
    // Normalisation comes after lower-casing, so the pieces compared later are in NFC whatever
    // casing produced.
    if (!simple) {
        for (const QString& piece : text::alphanumericRuns(text::nfc(text::lowercased(input))))
            if (hasFourCharacters(piece)) f(piece);
        return;
    }
    // Fast path: "Call Bob re: Q3 Budget" yields "call" and "budget"; "bob", "re" and "q3" are too
    // short. The buffer is reused between words, so f gets a reference that is valid only during
    // the call and must copy what it keeps.
    QString piece;
    auto flush = [&] {
        if (piece.size() >= 4) f(piece);
        piece.truncate(0);
    };
    for (QChar c : input) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            piece.append(c);
        else if (u >= u'A' && u <= u'Z')
            piece.append(QChar(u + 0x20));
        else
            flush();
    }
    // A word that runs up to the end of the input has no separator after it to flush it.
    flush();
}

// A word set as sorted, distinct ids of one interning table: the topic rule by merging.
using WordIds = std::vector<int>;

// Gives each distinct word a small number in order of first sight: 0, 1, 2 and so on. Word sets
// can then be compared by merging integers, and prune() can tell by the number alone whether a
// word was already known at a given moment. Ids from different tables must not be mixed.
class WordTable {
public:
    WordIds idsOf(const QString& text) {
        WordIds ids;
        forEachSignificantWord(text, [&](const QString& word) {
            const auto found = m_ids.constFind(word);
            if (found != m_ids.cend()) {
                ids.push_back(found.value());
            } else {
                const int id = static_cast<int>(m_ids.size());
                m_ids.insert(word, id);
                ids.push_back(id);
            }
        });
        // sameTopicIds() relies on ascending order and on each id occurring once. A word repeated
        // in a text would otherwise count twice in the overlap and in the size.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }
    int size() const { return static_cast<int>(m_ids.size()); }

private:
    QHash<QString, int> m_ids;
};

// Must give the same verdict as sameTopic() on the same words, since clears are judged by one in
// prune() and by the other when a priority is flagged. With ids {0,1,2} and {1,2,5,7,9}, 2 are
// shared and the smaller set has 3, so 2/3 = 0.67 passes; 1 shared of 3 does not.
bool sameTopicIds(const WordIds& a, const WordIds& b) {
    if (a.empty() || b.empty()) return false;
    size_t shared = 0;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend() && j != b.cend();) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            ++shared;
            ++i;
            ++j;
        }
    }
    return static_cast<double>(shared) / static_cast<double>(std::min(a.size(), b.size())) >= 0.6;
}

}  // namespace

// Emits the change signal of each observable collection that an operation changed.
class ItemFlagStore::Notifier {
public:
    // The copies are cheap, as Qt containers share their data until one side changes. Construct
    // this before the first change, including a reload, or that change goes unnoticed.
    explicit Notifier(ItemFlagStore& store)
        : m_store(store),
          m_prio(store.m_state.prio),
          m_cleared(store.m_state.cleared),
          m_hidden(store.m_state.hidden) {}
    // Compares end states, so a key added and removed again within the scope gives no signal. The
    // scope must enclose save() too, because its pruning can also remove entries. Changes to dates
    // alone are not signalled.
    ~Notifier() {
        if (m_store.m_state.prio != m_prio) emit m_store.prioChanged();
        if (m_store.m_state.cleared != m_cleared) emit m_store.clearedChanged();
        if (m_store.m_state.hidden != m_hidden) emit m_store.hiddenChanged();
    }
    // A copy would emit the same signals a second time when destroyed.
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

private:
    ItemFlagStore& m_store;
    const TextMap m_prio;
    const TextMap m_cleared;
    const KeySet m_hidden;
};

// ---- the file record

std::optional<ItemFlagStore::Persisted> ItemFlagStore::Persisted::decode(const QByteArray& bytes) {
    // Nothing outside this function changes on failure, so load() can keep its current state when
    // the file turns out unusable.
    const auto object = json::parseObject(bytes);
    if (!object) return std::nullopt;
    json::StrictReader reader(*object);
    const QJsonObject prio = reader.requiredObject(QStringLiteral("prio"));
    const QJsonObject cleared = reader.requiredObject(QStringLiteral("cleared"));
    const auto hidden = reader.optionalStringArray(QStringLiteral("hidden"));
    const auto dates = reader.optionalObject(QStringLiteral("dates"));
    const auto firstFlagged = reader.optionalObject(QStringLiteral("firstFlagged"));
    // One check covers the five reads above. The absent optional parts simply stay empty, and
    // load() fills in the times it needs.
    if (!reader.ok()) return std::nullopt;

    Persisted record;
    if (!readTexts(prio, record.prio) || !readTexts(cleared, record.cleared)) return std::nullopt;
    if (dates && !readDates(*dates, record.dates)) return std::nullopt;
    if (firstFlagged && !readDates(*firstFlagged, record.firstFlagged)) return std::nullopt;
    if (hidden)
        for (const QString& key : *hidden) record.hidden.insert(keyOf(key));
    return record;
}

QByteArray ItemFlagStore::Persisted::encode() const {
    QStringList hiddenKeys(hidden.cbegin(), hidden.cend());
    // A QSet has no fixed iteration order; sorting gives equal sets the same array in the file.
    hiddenKeys.sort();
    json::Writer w;
    w.beginObject();
    w.key(u"cleared");
    writeTexts(w, cleared);
    w.key(u"dates");
    writeDates(w, dates);
    w.key(u"firstFlagged");
    writeDates(w, firstFlagged);
    w.key(u"hidden").beginArray();
    for (const QString& key : hiddenKeys) w.string(key);
    w.endArray();
    w.key(u"prio");
    writeTexts(w, prio);
    w.endObject();
    return w.take();
}

// ---- pure rules

ItemFlagStore::WordSet ItemFlagStore::significantWords(const QString& input) {
    WordSet words;
    forEachSignificantWord(input, [&](const QString& word) { words.insert(word); });
    return words;
}

// Dividing by the smaller set lets a short flag match a long bullet about the same thing: 3 shared
// words of 5 give exactly 0.6 and still match, even if the other text has 20 words.
bool ItemFlagStore::sameTopic(const WordSet& a, const WordSet& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const WordSet& smaller = a.size() <= b.size() ? a : b;
    const WordSet& larger = a.size() <= b.size() ? b : a;
    qsizetype shared = 0;
    for (const QString& word : smaller)
        if (larger.contains(word)) ++shared;
    return static_cast<double>(shared) / static_cast<double>(smaller.size()) >= 0.6;
}

// Trimming comes last because removing markers can expose blanks: "** `Ship` it**" first becomes "
// Ship it" and then "Ship it". A single asterisk stays in the text.
QString ItemFlagStore::cleanedText(const QString& markdown) {
    QString s = markdown;
    s.remove(QStringLiteral("**"));
    s.remove(u'`');
    return text::trimmedWhitespaceAndNewlines(s);
}

// The order of the steps matters: the first three remove entries, and the last two sweep up the
// times and hidden marks those removals leave behind. The result depends only on the state and on
// now, so a caller can run it on any record.
void ItemFlagStore::prune(Persisted& state, Instant now) {
    // 1. Last-date expiry.
    for (auto it = state.dates.cbegin(); it != state.dates.cend(); ++it) {
        // The limits themselves still count as fresh: a priority dated 0 survives at 172800
        // seconds and goes at 172801. Keys without a date are not visited here, which is why
        // load() repairs them first.
        const double age = now - it.value();
        if (age > prioTTL) eraseKey(state.prio, it.key());
        // A hidden mark goes along only when a clear was really removed. Both maps share one date
        // per key, and the clear outlives a priority of the same age by 12 days.
        if (age > clearedTTL && eraseKey(state.cleared, it.key())) eraseKey(state.hidden, it.key());
    }

    // 2. A later clear of the same topic wins. Clears are indexed by word, newest first, so each
    // priority only looks at later clears that share a word with it; words are made only for
    // entries that could meet a counterpart at all.
    if (!state.prio.isEmpty() && !state.cleared.isEmpty()) {
        // A clear must be newer than at least one priority to matter, so everything not later than
        // the oldest priority can be skipped before its words are built. An undated priority
        // counts as infinitely old, and an undated clear never qualifies.
        Instant oldestPrio = std::numeric_limits<double>::infinity();
        for (auto it = state.prio.cbegin(); it != state.prio.cend(); ++it)
            oldestPrio = std::min(oldestPrio, state.dates.value(it.key(), kNoDate));
        struct Clear {
            Instant date;
            WordIds words;
        };
        WordTable table;
        std::vector<Clear> clears;
        Instant newestClear = kNoDate;
        for (auto it = state.cleared.cbegin(); it != state.cleared.cend(); ++it) {
            const Instant date = state.dates.value(it.key(), kNoDate);
            if (!(date > oldestPrio)) continue;
            clears.push_back({date, table.idsOf(it.value())});
            newestClear = std::max(newestClear, date);
        }
        // Sorts indexes instead of the clears themselves, so that byWord and seenBy can refer to a
        // clear by one fixed position.
        std::vector<size_t> newestFirst(clears.size());
        for (size_t i = 0; i < clears.size(); ++i) newestFirst[i] = i;
        std::stable_sort(newestFirst.begin(), newestFirst.end(),
                         [&](size_t a, size_t b) { return clears[a].date > clears[b].date; });
        // Ids below clearWords are words of some clear; a priority's other words match nothing.
        const int clearWords = table.size();
        std::vector<std::vector<size_t>> byWord(static_cast<size_t>(clearWords));
        // Filling in newest-first order leaves each word's list sorted by falling date, which the
        // early exit in the search below depends on.
        for (size_t i : newestFirst)
            for (int word : clears[i].words) byWord[static_cast<size_t>(word)].push_back(i);

        // Holds for each clear the number of the last priority that looked at it. Two texts
        // sharing three words meet in three lists but are compared once, and the array needs no
        // reset between priorities.
        std::vector<int> seenBy(clears.size(), -1);
        QStringList beaten;
        int p = 0;
        for (auto it = state.prio.cbegin(); it != state.prio.cend(); ++it, ++p) {
            const Instant pd = state.dates.value(it.key(), kNoDate);
            // Not even the newest clear is later than this priority, so its words need not be
            // split.
            if (!(newestClear > pd)) continue;
            const WordIds pw = table.idsOf(it.value());
            bool later = false;
            for (int word : pw) {
                if (word >= clearWords) break;  // sorted: the rest are new words too
                for (size_t i : byWord[static_cast<size_t>(word)]) {
                    // The list falls by date, so all further clears are too old as well. Equal
                    // times do not beat a priority; the clear must be strictly later.
                    if (!(clears[i].date > pd)) break;
                    if (seenBy[i] == p) continue;
                    seenBy[i] = p;
                    if (sameTopicIds(pw, clears[i].words)) {
                        later = true;
                        break;
                    }
                }
                if (later) break;
            }
            if (later) beaten.append(it.key());
        }
        // Removal waits until the loop is over, because erasing from the hash during the walk
        // would invalidate its iterator.
        for (const QString& key : beaten) state.prio.remove(key);
    }

    // 3. Maximum age of a priority, however often renewed.
    for (auto it = state.firstFlagged.cbegin(); it != state.firstFlagged.cend(); ++it)
        if (now - it.value() > prioMaxAge) eraseKey(state.prio, it.key());

    // 4. First-flag times only of current priorities.
    QStringList stale;
    // Unflagging relies on this step: once the first-flag time is gone, flagging the key again
    // starts a new 14-day period.
    for (auto it = state.firstFlagged.cbegin(); it != state.firstFlagged.cend(); ++it)
        if (!state.prio.contains(it.key())) stale.append(it.key());
    for (const QString& key : stale) state.firstFlagged.remove(key);

    // 5. Dates and hidden marks only of flagged or cleared keys. A hidden key without a date (from
    // another writer's file) would otherwise keep its bullet out of view for ever.
    stale.clear();
    // The date is shared, so it may go only when the key is in neither map. A key that was
    // unflagged but is still cleared keeps its date.
    for (auto it = state.dates.cbegin(); it != state.dates.cend(); ++it)
        if (!state.prio.contains(it.key()) && !state.cleared.contains(it.key())) stale.append(it.key());
    for (const QString& key : stale) {
        state.dates.remove(key);
        eraseKey(state.hidden, key);
    }
    // The date sweep above reaches hidden keys only through their dates, so the hidden set needs
    // its own walk.
    stale.clear();
    for (const QString& key : std::as_const(state.hidden))
        if (!state.prio.contains(key) && !state.cleared.contains(key)) stale.append(key);
    for (const QString& key : stale) state.hidden.remove(key);
}

// Built once on first use; the returned reference stays valid until the program ends.
const QString& ItemFlagStore::feedbackNote() {
    static const QString note = QString::fromUtf16(
        u"Written by Morvelle. 'cleared' items were explicitly dismissed by the user \u2014 do not "
        u"resurface them unless something genuinely changed; a cleared topic ALWAYS overrides any similar "
        u"prio entry. 'prio' items were flagged high-priority and carry a 'since' date \u2014 they expire "
        u"after ~2 days, so treat them as today's priorities, never as a backlog; if the user wants "
        u"something to stay a priority they re-flag it. 'untouched' items were shown in the current brief "
        u"but the user has not acted on them; if something stays untouched for days, condense it or "
        u"resurface it once more prominently, then let it go. 'reminders' are todos the user scheduled a "
        u"nudge for \u2014 treat them as commitments with a time: reference them when planning the day, "
        u"and do not nag about them before their moment.");
    return note;
}

// Reads no store members and no clock of its own, so the same arguments describe the same moment.
// It does not prune: the caller must pass a state that is already pruned, or expired entries show
// up in the output.
QByteArray ItemFlagStore::feedbackJson(const Persisted& state, const QStringList& untouched,
                                       const QStringList& reminders, Instant now) {
    struct Prio {
        QString since;
        QString sinceNfc;
        QString text;
    };
    // The day string depends only on the local day: format once per day seen, from its local
    // midnight to the next (the boundaries of every calendar's days).
    dates::UserCalendarFormatter day(QStringLiteral("yyyy-MM-dd"));
    struct Day {
        Instant start, end;
        QString text;
    };
    std::vector<Day> days;
    auto dayOf = [&](Instant t) -> QString {
        // Few distinct days occur among priorities that last days, so a linear search is enough.
        for (const Day& d : days)
            if (t >= d.start && t < d.end) return d.text;
        QString text = day.format(t);
        const Instant start = dates::startOfDay(t);
        // From a midnight, 36 hours later is 13:00, 12:00 or 11:00 of the next day when the day
        // has 23, 24 or 25 hours. Its start is therefore the next midnight in each case, where
        // adding 24 hours could miss it.
        const Instant end = dates::startOfDay(start + 36 * 3600.0);  // past any 23 or 25 hour day
        // The range test keeps an entry out that would not even cover its own time. Past 16 days
        // the strings are still formatted, just not remembered.
        if (t >= start && t < end && days.size() < 16) days.push_back({start, end, text});
        return text;
    };
    std::vector<Prio> prios;
    prios.reserve(static_cast<size_t>(state.prio.size()));
    for (auto it = state.prio.cbegin(); it != state.prio.cend(); ++it) {
        // A priority without a date is shown as flagged today.
        QString since = dayOf(state.dates.value(it.key(), now));
        QString sinceNfc = text::nfc(since);
        prios.push_back({std::move(since), std::move(sinceNfc), it.value()});
    }
    // The swapped arguments sort the newest day first. Times within one day are not told apart;
    // such entries keep the order in which the map gave them.
    std::stable_sort(prios.begin(), prios.end(),
                     [](const Prio& a, const Prio& b) { return codePointLess(b.sinceNfc, a.sinceNfc); });

    // Sorting uses the normalised form, while the output keeps the text as it was stored.
    std::vector<std::pair<QString, QString>> cleared;  // NFC form, text
    cleared.reserve(static_cast<size_t>(state.cleared.size()));
    for (const QString& t : state.cleared) cleared.emplace_back(text::nfc(t), t);
    std::stable_sort(cleared.begin(), cleared.end(),
                     [](const auto& a, const auto& b) { return codePointLess(a.first, b.first); });

    json::Writer w(json::Writer::Style::Pretty);
    w.beginObject();
    w.key(u"cleared").beginArray();
    for (const auto& entry : cleared) w.string(entry.second);
    w.endArray();
    w.key(u"note").string(feedbackNote());
    w.key(u"prio").beginArray();
    for (const Prio& p : prios) w.beginObject().key(u"since").string(p.since).key(u"text").string(p.text).endObject();
    w.endArray();
    w.key(u"reminders").beginArray();
    for (const QString& line : reminders) w.string(line);
    w.endArray();
    w.key(u"untouched").beginArray();
    for (const QString& t : untouched) w.string(t);
    w.endArray();
    w.key(u"updated").string(dates::iso8601UTC(now));
    w.endObject();
    return w.take();
}

// ---- the store

ItemFlagStore::ItemFlagStore(const QString& directory, QObject* parent)
    : QObject(parent),
      m_runtime(Runtime::shared()),
      m_file(QDir(directory).filePath(QStringLiteral("itemflags.json"))),
      m_feedbackURL(QDir(directory).filePath(QStringLiteral("feedback.json"))) {
    // The folder must exist before the store's files can be written; load() already writes
    // feedback.json when it finds a readable record.
    platform::files::makeDirectories(directory);
    // No Notifier is needed here, as nobody can be connected to the signals during construction.
    load();
    QPointer<ItemFlagStore> self(this);
    // The timer's task can outlive the store by a tick, so it holds a QPointer, which turns null
    // when the store is destroyed, instead of a plain this.
    m_reloadTimer = m_runtime.main().repeating(2.0, 2.0, [self] {
        if (self) self->reloadIfChangedExternally();
    });
}

ItemFlagStore::~ItemFlagStore() {
    m_reloadTimer.cancel();
}

bool ItemFlagStore::isPrio(const QString& key) const {
    return m_state.prio.contains(keyOf(key));
}
bool ItemFlagStore::isCleared(const QString& key) const {
    return m_state.cleared.contains(keyOf(key));
}
bool ItemFlagStore::isHidden(const QString& key) const {
    return m_state.hidden.contains(keyOf(key));
}

QVariantMap ItemFlagStore::prioMap() const {
    QVariantMap out;
    for (auto it = m_state.prio.cbegin(); it != m_state.prio.cend(); ++it) out.insert(it.key(), it.value());
    return out;
}

QVariantMap ItemFlagStore::clearedMap() const {
    QVariantMap out;
    for (auto it = m_state.cleared.cbegin(); it != m_state.cleared.cend(); ++it) out.insert(it.key(), it.value());
    return out;
}

QStringList ItemFlagStore::hiddenList() const {
    QStringList out(m_state.hidden.cbegin(), m_state.hidden.cend());
    out.sort();
    return out;
}

// Expects a key already in NFC and runs inside edit(), which saves afterwards. It also withdraws
// clears of the same topic under other keys, so that feedback.json does not list one topic as both
// dismissed and urgent.
void ItemFlagStore::flag(const QString& key, const QString& text) {
    const Instant now = m_runtime.now();
    m_state.prio.insert(key, text);
    eraseKey(m_state.cleared, key);
    retireDismissals(text);
    m_state.dates.insert(key, now);
    // Flagging a key again while it is a priority moves its date but not its start. Flagged on day
    // 0 and again on day 13, it still ends after day 14.
    if (!m_state.firstFlagged.contains(key)) m_state.firstFlagged.insert(key, now);
}

// When another writer changed itemflags.json since the store last read or wrote it, the file is
// read again first (observers hear of it as of any reload) and the operation applies to that
// state. change() returns whether it found what it works on. A flag operation always saves, unless
// its key is gone from a reloaded file: then it is dropped and nothing is written.
template <typename Change>
void ItemFlagStore::edit(Saving saving, Change&& change) {
    // Set only when load() succeeded. A failed reload leaves the state in memory as it was, and
    // the change then applies to that.
    bool reloaded = false;
    {
        // The inner block ends before changed() is emitted, so the signals of the single
        // collections come first, once each, for the reload and the change together.
        Notifier notify(*this);
        if (m_file.changedSinceReadOrWritten()) reloaded = load();
        const bool applied = change();
        // Unclearing a key that is not cleared still saves when nothing was reloaded. After a
        // reload the same call writes nothing, as the other writer's file already says so.
        if (applied || (saving == Saving::Always && !reloaded)) save();
    }
    if (reloaded) emit changed();
}

void ItemFlagStore::togglePrio(const BriefingItem& item) {
    const QString k = keyOf(item.id);
    // What the user did to the bullet as shown, not a flip of whatever another writer left.
    const bool on = !m_state.prio.contains(k);
    edit(Saving::Always, [&] {
        // Evaluated inside the callback, after a possible reload, so the flag lands in the fresh
        // state. Removing a flag leaves its times behind for the pruning in save() to collect.
        if (on) flag(k, cleanedText(item.markdown));
        return on || eraseKey(m_state.prio, k);
    });
}

void ItemFlagStore::setPrio(const QString& key, const QString& text, bool on) {
    const QString k = keyOf(key);
    edit(Saving::Always, [&] {
        if (on) flag(k, text);
        return on || eraseKey(m_state.prio, k);
    });
}

void ItemFlagStore::toggleCleared(const BriefingItem& item) {
    const QString k = keyOf(item.id);
    // Decided before edit() can reload, for the same reason as in togglePrio().
    const bool on = !m_state.cleared.contains(k);
    edit(Saving::Always, [&] {
        // Dropping the clear also ends a hidden mark on the key, through the last pruning step,
        // unless the key is a priority.
        if (!on) return eraseKey(m_state.cleared, k);
        m_state.cleared.insert(k, cleanedText(item.markdown));
        eraseKey(m_state.prio, k);
        // Clearing starts the 14 days from this moment and makes the clear later than existing
        // priorities on the same topic, which pruning then removes.
        m_state.dates.insert(k, m_runtime.now());
        return true;
    });
}

void ItemFlagStore::hide(const BriefingItem& item) {
    const QString k = keyOf(item.id);
    edit(Saving::Always, [&] {
        // A hidden key needs a clear or a priority behind it, or pruning would drop the mark in
        // the same save. An existing clear keeps its text; only its date is renewed.
        if (!m_state.cleared.contains(k)) m_state.cleared.insert(k, cleanedText(item.markdown));
        m_state.hidden.insert(k);
        m_state.dates.insert(k, m_runtime.now());
        return true;
    });
}

void ItemFlagStore::unhide(const BriefingItem& item) {
    // The clear stays, so the bullet is visible again but still reported as dismissed.
    edit(Saving::Always, [&] { return eraseKey(m_state.hidden, keyOf(item.id)); });
}

void ItemFlagStore::unclear(const BriefingItem& item) {
    edit(Saving::Always, [&] { return eraseKey(m_state.cleared, keyOf(item.id)); });
}

void ItemFlagStore::retireDismissals(const QString& text) {
    const WordSet words = significantWords(text);
    if (words.isEmpty()) return;  // an empty set matches no topic
    // Works on a copy of the keys because entries are removed during the loop.
    const QStringList keys = m_state.cleared.keys();
    for (const QString& key : keys) {
        const auto found = m_state.cleared.constFind(key);
        if (found == m_state.cleared.cend()) continue;
        if (!sameTopic(words, significantWords(found.value()))) continue;
        m_state.cleared.remove(key);
        eraseKey(m_state.hidden, key);
    }
}

void ItemFlagStore::refreshPrioReferences(const QStringList& texts) {
    // Leaves before edit(), so calls with nothing to compare do not even look at the file.
    if (m_state.prio.isEmpty() || texts.isEmpty()) return;
    // The topics do not depend on the stored state, so they are split once, before a possible
    // reload, and reused for every priority.
    std::vector<WordSet> topics;
    topics.reserve(static_cast<size_t>(texts.size()));
    for (const QString& t : texts) topics.push_back(significantWords(t));
    edit(Saving::WhenApplied, [&] {
        const Instant now = m_runtime.now();
        bool renewed = false;
        for (auto it = m_state.prio.cbegin(); it != m_state.prio.cend(); ++it) {
            // A priority is renewed at most once an hour: with a date 30 minutes old it is
            // skipped, so frequent calls do not each write the file. An undated one counts as
            // infinitely old and passes.
            if (!(now - m_state.dates.value(it.key(), kNoDate) > 3600.0)) continue;
            const WordSet words = significantWords(it.value());
            if (std::any_of(topics.cbegin(), topics.cend(), [&](const WordSet& s) { return sameTopic(words, s); })) {
                // Only the date moves; the first-flag time stays, so repeated mentions cannot
                // carry a priority past its 14 days. Writing to dates is fine during this walk,
                // which goes over prio.
                m_state.dates.insert(it.key(), now);
                renewed = true;
            }
        }
        return renewed;
    });
}

void ItemFlagStore::updateUntouched(const QStringList& texts) {
    QStringList cleaned;
    cleaned.reserve(texts.size());
    for (const QString& t : texts) cleaned.append(cleanedText(t));
    if (sameTexts(cleaned, m_untouched)) return;
    // The lists have no signal of their own. The Notifier is here because writeFeedback() prunes,
    // which may expire flags at this moment.
    Notifier notify(*this);
    m_untouched = std::move(cleaned);
    writeFeedback();
}

void ItemFlagStore::updateReminders(const QStringList& lines) {
    if (sameTexts(lines, m_reminders)) return;
    Notifier notify(*this);
    m_reminders = lines;
    writeFeedback();
}

void ItemFlagStore::prune() {
    prune(m_state, m_runtime.now());
}

// Returns true only when the file was read and decoded, and leaves the state untouched otherwise.
// It emits nothing itself; callers wrap it in a Notifier. The repairs stay in memory until a later
// save() writes them.
bool ItemFlagStore::load() {
    const auto bytes = m_file.read();
    if (!bytes) return false;
    auto record = Persisted::decode(*bytes);
    if (!record) {
        m_file.markUndecodable();
        return false;
    }
    m_file.markDecoded();
    m_state = std::move(*record);

    // Repairs, in this order: an undated priority gets a first-flag time, then is dropped anyway.
    const Instant now = m_runtime.now();
    for (auto it = m_state.prio.cbegin(); it != m_state.prio.cend(); ++it)
        if (!m_state.firstFlagged.contains(it.key()))
            m_state.firstFlagged.insert(it.key(), m_state.dates.value(it.key(), now));
    // A dropped priority leaves a first-flag time behind, which the pruning below removes.
    QStringList undated;
    for (auto it = m_state.prio.cbegin(); it != m_state.prio.cend(); ++it)
        if (!m_state.dates.contains(it.key())) undated.append(it.key());
    for (const QString& key : undated) m_state.prio.remove(key);
    // Without a date a clear would never be visited by the expiry step. Taking now gives it 14
    // days from this load.
    for (auto it = m_state.cleared.cbegin(); it != m_state.cleared.cend(); ++it)
        if (!m_state.dates.contains(it.key())) m_state.dates.insert(it.key(), now);

    prune();
    writeFeedback(true);
    return true;
}

void ItemFlagStore::save() {
    // Pruning precedes encoding so that expired entries do not reach the file; feedback.json is
    // then built from the same pruned state.
    prune();
    m_file.save(m_state.encode());
    writeFeedback(true);
}

void ItemFlagStore::reloadIfChangedExternally() {
    if (!m_file.changedOutside()) return;
    {
        Notifier notify(*this);
        load();
    }
    emit changed();
}

void ItemFlagStore::writeFeedback(bool pruned) {
    if (!pruned) prune();
    // The bytes are complete before the write is handed over, so later changes to the state cannot
    // mix into it.
    TodoStore::coordinatedWriteAsync(feedbackJson(m_state, m_untouched, m_reminders, m_runtime.now()), m_feedbackURL);
}

}  // namespace morvelle
