#include "MorvelleCore/Todos/Todo.h"

#include "Foundation/Dispatch.h"
#include "Foundation/Json.h"
#include "Foundation/JsonWriter.h"
#include "Foundation/Text.h"

#include <QHashFunctions>

namespace morvelle {

Todo::Todo(QString text, std::optional<QString> tag, bool done, std::optional<Instant> doneAt)
    : id(QUuid::createUuid()),
      text(std::move(text)),
      tag(std::move(tag)),
      done(done),
      doneAt(doneAt),
      createdAt(Runtime::shared().now()) {}

std::optional<QString> Todo::sourceNote() const {
    if (!source) return std::nullopt;
    if (text::canonicallyEqual(*source, QStringLiteral("brief"))) return QStringLiteral("from your brief");
    if (text::canonicallyEqual(*source, QStringLiteral("calendar"))) return QStringLiteral("from your calendar");
    if (text::canonicallyEqual(*source, QStringLiteral("item"))) return QStringLiteral("pulled from a brief item");
    return std::nullopt;
}

namespace {

// An absent text differs from a present one, even an empty one; two absent texts are equal.
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || text::canonicallyEqual(*a, *b);
}

// Must agree with sameText: the canonical hash gives equivalent spellings one value, and absent
// has a fixed value of its own.
size_t hashText(const std::optional<QString>& s) {
    return s ? text::canonicalHash(*s) : 0x5bd1e995u;
}

template <typename T>
size_t hashOptional(const std::optional<T>& v) {
    using ::qHash;
    return v ? qHash(*v) : 0x9e3779b9u;
}

}  // namespace

bool Todo::operator==(const Todo& other) const {
    return id == other.id && text::canonicallyEqual(text, other.text) && sameText(tag, other.tag) &&
           done == other.done && doneAt == other.doneAt && createdAt == other.createdAt && prio == other.prio &&
           sameText(sourceItemKey, other.sourceItemKey) && remindAt == other.remindAt &&
           sameText(remindRepeat, other.remindRepeat) && sameText(eventID, other.eventID) &&
           sameText(source, other.source);
}

size_t qHash(const Todo& t, size_t seed) {
    using ::qHash;
    QtPrivate::QHashCombine combine;
    seed = combine(seed, qHash(t.id));
    seed = combine(seed, text::canonicalHash(t.text));
    seed = combine(seed, hashText(t.tag));
    seed = combine(seed, qHash(t.done));
    seed = combine(seed, hashOptional(t.doneAt));
    seed = combine(seed, qHash(t.createdAt));
    seed = combine(seed, hashOptional(t.prio));
    seed = combine(seed, hashText(t.sourceItemKey));
    seed = combine(seed, hashOptional(t.remindAt));
    seed = combine(seed, hashText(t.remindRepeat));
    seed = combine(seed, hashText(t.eventID));
    seed = combine(seed, hashText(t.source));
    return seed;
}

QString trimmedTodoText(const QString& text) {
    return text::trimmedWhitespaceAndNewlines(text);
}

// Applying this twice can give another result than once: four inner spaces become two, and a
// second pass makes them one. Compare texts that have been through it the same number of times.
QString normalizedTodoText(const QString& text) {
    // QString::replace does not rescan what it wrote: a run of n spaces becomes ceil(n/2).
    return trimmedTodoText(text::lowercased(text)).replace(QStringLiteral("  "), QStringLiteral(" "));
}

std::optional<QUuid> parseStrictUuid(const QString& text) {
    // The length comes first, so the loop below can index all 36 places without leaving the text.
    if (text.size() != 36) return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t c = text.at(i).unicode();
        // The hyphens follow 8, 12, 16 and 20 digits, which puts them at 8, 13, 18 and 23 once the
        // earlier hyphens are counted.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-') return std::nullopt;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    // QUuid also accepts text in braces and answers bad input with a null id, so the form has to
    // be settled before this call.
    return QUuid::fromString(text);
}

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

void Todo::encode(json::Writer& w) const {
    w.beginObject();
    w.key(u"id").string(uuidText(id));
    w.key(u"text").string(text);
    if (tag) w.key(u"tag").string(*tag);
    w.key(u"done").boolean(done);
    if (doneAt) w.key(u"doneAt").number(*doneAt);
    w.key(u"createdAt").number(createdAt);
    // A prio of false is written out, which keeps it distinct from an absent one after a reload.
    if (prio) w.key(u"prio").boolean(*prio);
    if (sourceItemKey) w.key(u"sourceItemKey").string(*sourceItemKey);
    if (remindAt) w.key(u"remindAt").number(*remindAt);
    if (remindRepeat) w.key(u"remindRepeat").string(*remindRepeat);
    if (eventID) w.key(u"eventID").string(*eventID);
    if (source) w.key(u"source").string(*source);
    w.endObject();
}

std::optional<Todo> Todo::decode(const QJsonObject& object) {
    json::StrictReader r(object);
    Todo t;
    const QString idText = r.requiredString(QStringLiteral("id"));
    t.text = r.requiredString(QStringLiteral("text"));
    t.tag = r.optionalString(QStringLiteral("tag"));
    t.done = r.requiredBool(QStringLiteral("done"));
    t.doneAt = r.optionalNumber(QStringLiteral("doneAt"));
    t.createdAt = r.requiredNumber(QStringLiteral("createdAt"));
    t.prio = r.optionalBool(QStringLiteral("prio"));
    t.sourceItemKey = r.optionalString(QStringLiteral("sourceItemKey"));
    t.remindAt = r.optionalNumber(QStringLiteral("remindAt"));
    t.remindRepeat = r.optionalString(QStringLiteral("remindRepeat"));
    t.eventID = r.optionalString(QStringLiteral("eventID"));
    t.source = r.optionalString(QStringLiteral("source"));
    // The reader remembers any failed read, so one check here covers all the fields above.
    if (!r.ok()) return std::nullopt;
    const auto id = parseStrictUuid(idText);
    if (!id) return std::nullopt;
    t.id = *id;
    return t;
}

}  // namespace morvelle
