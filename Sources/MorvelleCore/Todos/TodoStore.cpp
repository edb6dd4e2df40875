#include "MorvelleCore/Todos/TodoStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Json.h"
#include "Foundation/JsonWriter.h"
#include "Foundation/Text.h"
#include "MorvelleCore/Todos/RowEdits.h"

#include "PlatformCore/FileSystem/Files.h"

#include <QDir>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace morvelle {

namespace {

// Beyond this many row steps a list model is better off reset than walked through them.
constexpr int kMaxRowEdits = 64;

// Normalised texts compare by canonical equivalence: sets hold them in NFC.
QString keyOf(const QString& text) {
    return text::nfc(normalizedTodoText(text));
}

// An absent time counts as finite, since it is left out of the file.
bool finite(const std::optional<Instant>& t) {
    return !t || std::isfinite(*t);
}

qsizetype firstDoneIndex(const QList<Todo>& list) {
    const auto it = std::find_if(list.cbegin(), list.cend(), [](const Todo& t) { return t.done; });
    return it - list.cbegin();
}

}  // namespace

// ---- todos.json

std::optional<QByteArray> TodoStore::Persisted::encode() const {
    json::Writer w;
    w.beginObject();
    w.key(u"todos").beginArray();
    for (const Todo& t : todos) {
        // JSON has no form for these; writing null would make the file unreadable as a whole.
        if (!std::isfinite(t.createdAt) || !finite(t.doneAt) || !finite(t.remindAt)) return std::nullopt;
        t.encode(w);
    }
    w.endArray();
    w.key(u"lastImportDay").string(lastImportDay);
    if (dismissed) {
        w.key(u"dismissed").beginArray();
        for (const QString& d : *dismissed) w.string(d);
        w.endArray();
    }
    w.endObject();
    return w.take();
}

std::optional<TodoStore::Persisted> TodoStore::Persisted::decode(const QByteArray& bytes) {
    const auto object = json::parseObject(bytes);
    if (!object) return std::nullopt;
    json::StrictReader r(*object);
    const QJsonArray array = r.requiredArray(QStringLiteral("todos"));
    Persisted p;
    p.lastImportDay = r.requiredString(QStringLiteral("lastImportDay"));
    p.dismissed = r.optionalStringArray(QStringLiteral("dismissed"));
    if (!r.ok()) return std::nullopt;
    p.todos.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isObject()) return std::nullopt;
        auto todo = Todo::decode(value.toObject());
        if (!todo) return std::nullopt;
        p.todos.append(std::move(*todo));
    }
    return p;
}

// ---- the store

TodoStore::TodoStore(const QString& directory, QObject* parent)
    : QObject(parent), m_runtime(Runtime::shared()), m_file(QDir(directory).filePath(QStringLiteral("todos.json"))) {
    platform::files::makeDirectories(directory);
    // If nothing can be read, the store starts with an empty list.
    load();
    startExternalReload();
}

TodoStore::~TodoStore() {
    m_reloadTimer.cancel();
}

int TodoStore::doneCount() const {
    return static_cast<int>(std::count_if(m_todos.cbegin(), m_todos.cend(), [](const Todo& t) { return t.done; }));
}

void TodoStore::ingest(const Briefing& brief) {
    ingest(brief.date, brief.actionItems());
}

void TodoStore::ingest(Instant briefDate, const QList<BriefingActionItem>& actionItems) {
    reloadBeforeWrite();
    QList<Todo> list = m_todos;
    bool changed = false;
    // Any other day counts as a new day, an older brief's included.
    const QString day = dayKey(briefDate);
    if (!text::canonicallyEqual(day, m_lastImportDay)) {
        list.removeIf([](const Todo& t) { return t.done; });
        m_lastImportDay = day;
        changed = true;
    }

    // Built once: two lines of one brief with the same text both become todos.
    QSet<QString> known;
    for (const Todo& t : list) known.insert(keyOf(t.text));
    QSet<QString> dismissed;
    // Dismissed texts are stored normalised and need NFC alone. Normalising them again could
    // shrink their inner spaces further, and they would no longer match keyOf.
    for (const QString& d : m_dismissed) dismissed.insert(text::nfc(d));

    const Instant now = m_runtime.now();
    for (const BriefingActionItem& item : actionItems) {
        const QString key = keyOf(item.text);
        if (known.contains(key) || dismissed.contains(key)) continue;
        Todo todo(item.text, item.tag, item.done, item.done ? std::optional<Instant>(now) : std::nullopt);
        todo.source = QStringLiteral("brief");
        list.append(std::move(todo));
        changed = true;
    }

    QList<Todo> ordered = partitioned(list);
    // When only the import day is new, the list is equal and no row signal is needed, but the day
    // still has to reach the file.
    if (ordered != m_todos) {
        setTodos(std::move(ordered));
        save();
    } else if (changed) {
        save();
    }
}

void TodoStore::importCalendarTodos(const QStringList& titles) {
    if (titles.isEmpty()) return;
    reloadBeforeWrite();
    QSet<QString> known;
    for (const Todo& t : m_todos) known.insert(keyOf(t.text));
    QSet<QString> dismissed;
    for (const QString& d : m_dismissed) dismissed.insert(text::nfc(d));

    QList<Todo> list = m_todos;
    bool added = false;
    for (const QString& title : titles) {
        const QString t = trimmedTodoText(title);
        if (t.isEmpty()) continue;
        const QString key = keyOf(t);
        if (known.contains(key) || dismissed.contains(key)) continue;
        Todo todo(t, std::nullopt, false, std::nullopt);
        todo.source = QStringLiteral("calendar");
        list.append(std::move(todo));
        // Unlike in ingest, the set grows along the way, so a title repeated within one call is
        // added once.
        known.insert(key);
        added = true;
    }
    if (!added) return;
    setTodos(partitioned(list));
    save();
}

void TodoStore::add(const QString& text) {
    const QString t = trimmedTodoText(text);
    if (t.isEmpty()) return;
    reloadBeforeWrite();
    // Typing a text again lifts its dismissal. There is no check for duplicates here.
    undismiss(keyOf(t));
    Todo todo(t, std::nullopt, false, std::nullopt);
    todo.source = QStringLiteral("you");
    QList<Todo> list = m_todos;
    list.insert(firstDoneIndex(list), std::move(todo));
    setTodos(std::move(list));
    save();
}

void TodoStore::addLinked(const QString& text, const std::optional<QString>& sourceKey, bool prio) {
    const QString t = trimmedTodoText(text);
    if (t.isEmpty()) return;
    reloadBeforeWrite();
    const QString key = keyOf(t);
    QList<Todo> list = m_todos;
    const auto existing =
        std::find_if(list.begin(), list.end(), [&key](const Todo& todo) { return keyOf(todo.text) == key; });
    if (existing != list.end()) {
        // A call without a key leaves an earlier link in place.
        if (sourceKey) existing->sourceItemKey = sourceKey;
        // Linking never clears a flag.
        if (prio && !existing->isPrio()) existing->prio = true;
    } else {
        undismiss(key);
        Todo todo(t, std::nullopt, false, std::nullopt);
        todo.sourceItemKey = sourceKey;
        if (prio) todo.prio = true;
        todo.source = sourceKey ? QStringLiteral("item") : QStringLiteral("you");
        list.insert(firstDoneIndex(list), std::move(todo));
    }
    setTodos(partitioned(list));
    save();
}

void TodoStore::toggle(const QUuid& id) {
    const qsizetype shown = indexOf(id);
    if (shown < 0) return;
    // The tick the user gave the todo as shown, not a flip of whatever another writer left.
    const bool done = !m_todos.at(shown).done;
    reloadBeforeWrite();
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    QList<Todo> list = m_todos;
    Todo& todo = list[i];
    if (todo.done != done) {
        todo.done = done;
        todo.doneAt = done ? std::optional<Instant>(m_runtime.now()) : std::nullopt;
    }
    setTodos(partitioned(list));
    save();
}

void TodoStore::togglePrio(const QUuid& id) {
    const qsizetype shown = indexOf(id);
    if (shown < 0) return;
    const bool prio = !m_todos.at(shown).isPrio();
    reloadBeforeWrite();
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    QList<Todo> list = m_todos;
    // Switched off it becomes false, never absent.
    list[i].prio = prio;
    const Todo changed = list[i];
    setTodos(partitioned(list));
    save();
    // Called after the save, so the callback finds the list and the file's pending contents up to
    // date.
    if (onPrioChanged) onPrioChanged(changed);
}

void TodoStore::move(const QUuid& id, qint64 to) {
    reloadBeforeWrite();
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    QList<Todo> list = m_todos;
    Todo todo = list.takeAt(i);
    list.insert(static_cast<qsizetype>(std::clamp<qint64>(to, 0, list.size())), std::move(todo));
    setTodos(partitioned(list));
    save();
}

void TodoStore::rename(const QUuid& id, const QString& text) {
    const QString t = trimmedTodoText(text);
    if (t.isEmpty()) return;
    reloadBeforeWrite();
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    // A spelling that is canonically equal counts as no change and causes no write.
    if (text::canonicallyEqual(m_todos.at(i).text, t)) return;
    QList<Todo> list = m_todos;
    list[i].text = t;
    setTodos(std::move(list));
    save();
}

void TodoStore::setReminder(const QUuid& id, std::optional<Instant> at, const std::optional<QString>& repeatRule) {
    editTodo(id, [&](Todo& t) {
        t.remindAt = at;
        // A repeat rule has no meaning without a time, so clearing the time clears it too.
        t.remindRepeat = at ? repeatRule : std::nullopt;
    });
}

void TodoStore::setEventID(const std::optional<QString>& eventID, const QUuid& id) {
    editTodo(id, [&](Todo& t) { t.eventID = eventID; });
}

void TodoStore::deleteTodo(const QUuid& id) {
    const bool reloaded = reloadBeforeWrite();
    const qsizetype i = indexOf(id);
    // Gone from the other writer's file: nothing of the user's left to write.
    if (i < 0 && reloaded) return;
    if (i >= 0) {
        const QString key = normalizedTodoText(m_todos.at(i).text);
        // Removing an older entry before appending puts the text at the newest end, where the
        // limit in save reaches it last.
        undismiss(text::nfc(key));
        m_dismissed.append(key);
    }
    QList<Todo> list = m_todos;
    list.removeIf([&id](const Todo& t) { return t.id == id; });
    setTodos(std::move(list));
    save();
}

void TodoStore::restore(const Todo& todo, qint64 index) {
    reloadBeforeWrite();
    // An id that is already in the list makes this a no-op, so restoring twice gives no second
    // copy.
    if (indexOf(todo.id) >= 0) return;
    undismiss(keyOf(todo.text));
    QList<Todo> list = m_todos;
    list.insert(static_cast<qsizetype>(std::clamp<qint64>(index, 0, list.size())), todo);
    setTodos(partitioned(list));
    save();
}

bool TodoStore::isDismissed(const QString& text) const {
    const QString key = keyOf(text);
    return std::any_of(m_dismissed.cbegin(), m_dismissed.cend(),
                       [&key](const QString& d) { return text::nfc(d) == key; });
}

// ---- private

void TodoStore::editTodo(const QUuid& id, const std::function<void(Todo&)>& change) {
    reloadBeforeWrite();
    const qsizetype i = indexOf(id);
    if (i < 0) return;
    QList<Todo> list = m_todos;
    change(list[i]);
    setTodos(std::move(list));
    save();
}

// Gives the first match, or -1. The index holds only until the next reload or edit.
qsizetype TodoStore::indexOf(const QUuid& id) const {
    const auto it = std::find_if(m_todos.cbegin(), m_todos.cend(), [&id](const Todo& t) { return t.id == id; });
    return it == m_todos.cend() ? -1 : it - m_todos.cbegin();
}

// Expects a key as keyOf makes it. Saving is left to the caller.
void TodoStore::undismiss(const QString& key) {
    m_dismissed.removeIf([&key](const QString& d) { return text::nfc(d) == key; });
}

// Three passes keep the relative order within each group. For example, done A, open B, priority C
// and open D become C, B, D, A.
QList<Todo> TodoStore::partitioned(const QList<Todo>& list) {
    QList<Todo> out;
    out.reserve(list.size());
    for (const Todo& t : list)
        if (!t.done && t.isPrio()) out.append(t);
    for (const Todo& t : list)
        if (!t.done && !t.isPrio()) out.append(t);
    for (const Todo& t : list)
        if (t.done) out.append(t);
    return out;
}

QString TodoStore::dayKey(Instant t) {
    return dates::dayString(t);
}

bool TodoStore::load() {
    auto record = m_file.readDecoded(&Persisted::decode);
    // On failure nothing is touched, so the list, import day and dismissed texts in memory stay
    // together.
    if (!record) return false;
    // The private fields first, so observers of the list already see the dismissed texts.
    m_lastImportDay = std::move(record->lastImportDay);
    m_dismissed = record->dismissed.value_or(QStringList{});
    setTodos(partitioned(record->todos));
    return true;
}

void TodoStore::save() {
    // New entries are appended, so cutting from the front drops the oldest. With three entries
    // over the limit, the first three go.
    if (m_dismissed.size() > kDismissedLimit) m_dismissed.remove(0, m_dismissed.size() - kDismissedLimit);
    const auto bytes = Persisted{m_todos, m_lastImportDay, m_dismissed}.encode();
    // A time that isn't finite stops the write, and neither the observer nor the file gets
    // anything.
    if (!bytes) return;
    if (m_saveObserver) m_saveObserver(*bytes);
    m_file.save(*bytes);
}

void TodoStore::startExternalReload() {
    QPointer<TodoStore> self(this);
    m_reloadTimer = m_runtime.main().repeating(2.0, 2.0, [self] {
        // The weak pointer turns a callback that arrives after the store's destruction into a
        // no-op.
        if (self) self->reloadIfChangedExternally();
    });
}

bool TodoStore::reloadBeforeWrite() {
    // True only when a changed file was actually loaded. If it can't be decoded, the list in
    // memory stays the basis for the edit.
    return m_file.changedSinceReadOrWritten() && load();
}

void TodoStore::reloadIfChangedExternally() {
    if (!m_file.changedOutside()) return;
    load();
    // setTodos is silent about an equal list, so this signal is what announces a load that changed
    // only the dismissed texts.
    emit todosChanged();
}

// Changes m_todos step by step, with a signal before and after each step, so that a list model
// sees matching row counts. Observers must not edit the store from a row signal, because the
// remaining steps refer to rows as planned.
void TodoStore::setTodos(QList<Todo> next) {
    if (next == m_todos) {
        // Equal as values (texts canonically); keep the new spelling without a signal.
        m_todos = std::move(next);
        return;
    }

    // Rows are matched by id, the k-th todo of an id to the k-th (a file may repeat an id).
    QHash<std::pair<QUuid, int>, int> targetOf;
    targetOf.reserve(next.size());
    QHash<QUuid, int> seen;
    // Numbers repeated ids by occurrence. If next holds A, B, A, then the first A maps to 0 and
    // the second to 2; a third A in the old list finds no target and gets -1.
    for (qsizetype i = 0; i < next.size(); ++i) targetOf.insert({next[i].id, seen[next[i].id]++}, static_cast<int>(i));
    // The count starts again for the old list, so that occurrences pair up from the first.
    seen.clear();
    std::vector<int> current;
    current.reserve(static_cast<size_t>(m_todos.size()));
    for (const Todo& t : m_todos) current.push_back(targetOf.value({t.id, seen[t.id]++}, -1));

    const auto edits = planRowEdits(std::move(current), static_cast<int>(next.size()), kMaxRowEdits);
    if (!edits) {
        emit todosAboutToBeReset();
        m_todos = std::move(next);
        emit todosReset();
        emit todosChanged();
        return;
    }
    for (const RowEdit& e : *edits) {
        switch (e.kind) {
            case RowEdit::Kind::Remove:
                emit todoAboutToBeRemoved(e.from);
                m_todos.removeAt(e.from);
                emit todoRemoved(e.from);
                break;
            case RowEdit::Kind::Insert:
                emit todoAboutToBeInserted(e.to);
                // The row goes in with its final value, so the comparison below won't report it as
                // changed. next must stay whole until then.
                m_todos.insert(e.to, next[e.target]);
                emit todoInserted(e.to);
                break;
            case RowEdit::Kind::Move:
                emit todoAboutToBeMoved(e.from, e.to);
                m_todos.move(e.from, e.to);
                emit todoMoved(e.from, e.to);
                break;
        }
    }
    // Both lists now have the same ids in the same places, but moved and kept rows still hold
    // their old values. In the tick example, row 2 is reported here for its new done state.
    QList<int> changedRows;
    for (qsizetype i = 0; i < next.size(); ++i)
        if (!(m_todos.at(i) == next.at(i))) changedRows.append(static_cast<int>(i));
    // Assigned before the signals, so observers that read a changed row get its new value.
    m_todos = std::move(next);
    for (int row : changedRows) emit todoChanged(row);
    emit todosChanged();
}

}  // namespace morvelle
