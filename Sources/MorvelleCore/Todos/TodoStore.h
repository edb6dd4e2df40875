#pragma once

#include "Foundation/Dispatch.h"
#include "MorvelleCore/Briefs/Briefing.h"
#include "MorvelleCore/StoreFiles/StoreFile.h"
#include "MorvelleCore/Todos/Todo.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace morvelle {

// The observable todo list, kept in todos.json in the briefings folder. Main thread only.
//
// `todos` is always in group order: open todos flagged as priority, other open todos, done todos,
// each group in its own stable order. Every operation that changes the list announces it once,
// first row by row (inserted, removed, moved, changed; a reset for sweeping changes) so a list
// model can follow without rebuilding its rows, then with todosChanged().
//
// Its static store-file helpers are shared with ItemFlagStore.
class TodoStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<morvelle::Todo> todos READ todos NOTIFY todosChanged)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY todosChanged)
public:
    // The content of todos.json.
    struct Persisted {
        QList<Todo> todos;
        QString lastImportDay;                 // "yyyy-MM-dd", empty before the first import
        std::optional<QStringList> dismissed;  // normalised texts of deleted todos, oldest first

        // Compact UTF-8 JSON; absent when a value has no JSON form (an instant that is not finite).
        std::optional<QByteArray> encode() const;
        // All or nothing: one unreadable todo rejects the whole file.
        static std::optional<Persisted> decode(const QByteArray& bytes);
    };

    // The most dismissed texts a save keeps (the newest ones).
    static constexpr qsizetype kDismissedLimit = 150;

    // Opens the store on a folder: creates it, waits briefly for a cloud placeholder of todos.json,
    // loads the file (an unreadable file leaves the store empty) and starts the 2 s check for
    // changes by other writers.
    explicit TodoStore(const QString& directory, QObject* parent = nullptr);
    ~TodoStore() override;

    const QList<Todo>& todos() const { return m_todos; }
    int doneCount() const;

    // Called after togglePrio() saved, with the todo as changed.
    std::function<void(const Todo&)> onPrioChanged;

    // Imports the brief's checkbox lines; a brief of another day first drops every done todo.
    void ingest(const Briefing& brief);
    // The same with the brief's date and checkbox lines given apart.
    void ingest(Instant briefDate, const QList<BriefingActionItem>& actionItems);
    // Imports calendar event titles as todos, skipping known and dismissed texts.
    void importCalendarTodos(const QStringList& titles);
    // A todo typed by the user.
    void add(const QString& text);
    // A todo made from a brief bullet; merges into an existing todo with the same normalised text.
    void addLinked(const QString& text, const std::optional<QString>& sourceKey, bool prio);
    void toggle(const QUuid& id);
    void togglePrio(const QUuid& id);
    // Target index of any value: clamped; the todo stays within its group.
    void move(const QUuid& id, qint64 to);
    void rename(const QUuid& id, const QString& text);
    void setReminder(const QUuid& id, std::optional<Instant> at, const std::optional<QString>& repeatRule);
    void setEventID(const std::optional<QString>& eventID, const QUuid& id);
    // Deletes the todo and keeps its normalised text from coming back through imports.
    void deleteTodo(const QUuid& id);
    // Undo of deleteTodo(): puts the todo back unchanged near its old index.
    void restore(const Todo& todo, qint64 index);
    bool isDismissed(const QString& text) const;

    // The store's file and its private state, read-only.
    QString fileURL() const { return m_file.path(); }
    const QString& lastImportDay() const { return m_lastImportDay; }
    const QStringList& dismissed() const { return m_dismissed; }
    std::optional<Instant> lastKnownMtime() const { return m_file.lastKnownMtime(); }

    // Sees the bytes of every save as they are handed to the write (tests).
    void setSaveObserver(std::function<void(const QByteArray&)> observer) { m_saveObserver = std::move(observer); }

    // One serial queue for the process ("perlane.store.io"): every store file is written on it.
    static SerialQueue& ioQueue();
    // Writes the bytes to the file now, on the calling thread; failures are ignored.
    static void coordinatedWrite(const QByteArray& data, const QString& path);
    // The same write later on ioQueue; completion (if any) runs on the main thread afterwards,
    // in write order, whether the write succeeded or not.
    static void coordinatedWriteAsync(const QByteArray& data, const QString& path,
                                      std::function<void()> completion = {});
    // Waits up to timeout seconds while only the file's cloud placeholder exists.
    static void ensureDownloaded(const QString& path, double timeout);

signals:
    void todosChanged();

    // Row by row, for a list model; `to` of a move is the todo's index after the move.
    void todoAboutToBeInserted(int row);
    void todoInserted(int row);
    void todoAboutToBeRemoved(int row);
    void todoRemoved(int row);
    void todoAboutToBeMoved(int from, int to);
    void todoMoved(int from, int to);
    void todoChanged(int row);
    void todosAboutToBeReset();
    void todosReset();

private:
    bool load();
    void save();
    // Before an operation writes: when another writer changed todos.json since the store last read
    // or wrote it, the file is read again so the operation applies to that list (found by id; one
    // whose todo is gone does nothing). True when the file was read again and decoded.
    bool reloadBeforeWrite();
    void startExternalReload();
    void reloadIfChangedExternally();
    // Replaces the list, announcing the change row by row.
    void setTodos(QList<Todo> next);
    // Changes a field of one todo (never its group) and saves; an unknown id changes nothing.
    void editTodo(const QUuid& id, const std::function<void(Todo&)>& change);
    qsizetype indexOf(const QUuid& id) const;
    void undismiss(const QString& key);

    static QList<Todo> partitioned(const QList<Todo>& list);
    static QString dayKey(Instant t);

    Runtime& m_runtime;
    QList<Todo> m_todos;
    QString m_lastImportDay;
    QStringList m_dismissed;
    StoreFile m_file;
    Cancellable m_reloadTimer;
    std::function<void(const QByteArray&)> m_saveObserver;
};

}  // namespace morvelle
