#pragma once

#include <QAbstractListModel>
#include <QPointer>

namespace morvelle {

class TodoStore;

// The store's todos as list rows for QML. It follows the store's row signals, so a tick, a move or
// an import moves, inserts and removes rows as such instead of rebuilding the list.
class TodoListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,  // the 36-character upper-case UUID text
        TextRole,
        TagRole,
        DoneRole,
        DoneAtRole,  // seconds since 2001-01-01 UTC, or undefined
        CreatedAtRole,
        PrioRole,  // true only for a todo flagged as priority
        SourceItemKeyRole,
        RemindAtRole,  // seconds since 2001-01-01 UTC, or undefined
        RemindRepeatRole,
        EventIDRole,
        SourceRole,
        SourceNoteRole,
    };
    Q_ENUM(Role)

    explicit TodoListModel(TodoStore* store, QObject* parent = nullptr);

    TodoStore* store() const { return m_store; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QPointer<TodoStore> m_store;
};

}  // namespace morvelle
