#pragma once

#include "Foundation/Instant.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

namespace morvelle {

namespace json {
class Writer;
}

// One line of the todo list. A plain value: every change to the list is made by TodoStore.
struct Todo {
    QUuid id;
    QString text;
    std::optional<QString> tag;  // "WRK" or "PRSNL" on a todo imported from a brief; only stored
    bool done = false;
    std::optional<Instant> doneAt;
    Instant createdAt = 0;
    std::optional<bool> prio;  // false and absent both mean not flagged, yet they differ as values
    std::optional<QString> sourceItemKey;
    std::optional<Instant> remindAt;
    std::optional<QString> remindRepeat;  // "daily", "weekly", "monthly"; absent: a one-off reminder
    std::optional<QString> eventID;
    std::optional<QString> source;  // "brief", "calendar", "item", "you"

    Todo() = default;
    // A fresh id and createdAt = now (the shared runtime's clock); every other field absent.
    Todo(QString text, std::optional<QString> tag, bool done, std::optional<Instant> doneAt);

    bool isPrio() const { return prio.value_or(false); }
    // The provenance line under the todo; absent for "you", unknown or no source.
    std::optional<QString> sourceNote() const;

    // All twelve fields; texts by canonical equivalence, instants exactly.
    bool operator==(const Todo& other) const;

    // The todo as a JSON object: absent fields are left out, the id is upper-case.
    void encode(json::Writer& writer) const;
    // Strict: a missing or wrongly typed required key, a wrongly typed optional or an id that is
    // not 36-character UUID text gives absent. Null reads as absent; unknown keys are ignored.
    static std::optional<Todo> decode(const QJsonObject& object);
};

size_t qHash(const Todo& todo, size_t seed = 0);

// The form in which todo texts are compared for duplicates and kept in the dismissed list:
// lower-cased, trimmed, then one left-to-right pass turning each two spaces into one.
QString normalizedTodoText(const QString& text);
// White space and line breaks removed at both ends, letter case kept.
QString trimmedTodoText(const QString& text);

// "8-4-4-4-12" hexadecimal digits of either case, nothing else (no braces, no URN).
std::optional<QUuid> parseStrictUuid(const QString& text);
// The 36-character upper-case form.
QString uuidText(const QUuid& id);

}  // namespace morvelle

Q_DECLARE_METATYPE(morvelle::Todo)
