/*
 * Translates the store's row signals into the begin and end calls that QAbstractListModel demands,
 * and reads the rows straight from the store. No copy of the list is kept, so each begin call must
 * run before the store changes its list and the matching end call after it. Without a store the
 * model is simply empty.
 */
#include "MorvelleCore/Todos/TodoListModel.h"

#include "MorvelleCore/Todos/TodoStore.h"

namespace morvelle {

namespace {

// An absent value becomes an invalid QVariant, which QML sees as undefined.
template <typename T>
QVariant optionalValue(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

}  // namespace

// The two index conventions differ only for a move downwards. A store move from 0 to 2 is
// announced as going in front of row 3, because row 0 still counts at that moment; a move from 2
// to 0 keeps 0.
TodoListModel::TodoListModel(TodoStore* store, QObject* parent) : QAbstractListModel(parent), m_store(store) {
    if (!store) return;
    connect(store, &TodoStore::todoAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(store, &TodoStore::todoInserted, this, [this] { endInsertRows(); });
    connect(store, &TodoStore::todoAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(store, &TodoStore::todoRemoved, this, [this] { endRemoveRows(); });
    // The store names the row's index after the move; the model names the row it goes in front of.
    connect(store, &TodoStore::todoAboutToBeMoved, this,
            [this](int from, int to) { beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); });
    connect(store, &TodoStore::todoMoved, this, [this] { endMoveRows(); });
    connect(store, &TodoStore::todoChanged, this, [this](int row) {
        const QModelIndex i = index(row);
        // No roles are named, so views refresh all of them for this row.
        emit dataChanged(i, i);
    });
    connect(store, &TodoStore::todosAboutToBeReset, this, [this] { beginResetModel(); });
    connect(store, &TodoStore::todosReset, this, [this] { endResetModel(); });
    connect(store, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_store = nullptr;
        endResetModel();
    });
}

int TodoListModel::rowCount(const QModelIndex& parent) const {
    // A flat list has no rows below a row, so a valid parent gives 0.
    if (parent.isValid() || !m_store) return 0;
    return static_cast<int>(m_store->todos().size());
}

QVariant TodoListModel::data(const QModelIndex& index, int role) const {
    // rowCount is read afresh, so an index kept from a longer list gives an invalid value and not
    // an access past the end.
    if (!m_store || !index.isValid() || index.row() >= rowCount()) return {};
    const Todo& t = m_store->todos().at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case TextRole:
            return t.text;
        case IdRole:
            return uuidText(t.id);
        case TagRole:
            return optionalValue(t.tag);
        case DoneRole:
            return t.done;
        case DoneAtRole:
            return optionalValue(t.doneAt);
        case CreatedAtRole:
            return t.createdAt;
        case PrioRole:
            return t.isPrio();
        case SourceItemKeyRole:
            return optionalValue(t.sourceItemKey);
        case RemindAtRole:
            return optionalValue(t.remindAt);
        case RemindRepeatRole:
            return optionalValue(t.remindRepeat);
        case EventIDRole:
            return optionalValue(t.eventID);
        case SourceRole:
            return optionalValue(t.source);
        case SourceNoteRole:
            return optionalValue(t.sourceNote());
        default:
            return {};
    }
}

// These replace the base class's names. A new role needs an entry here as well as a case in data
// before QML can use it by name.
QHash<int, QByteArray> TodoListModel::roleNames() const {
    return {
        {IdRole, "id"},
        {TextRole, "text"},
        {TagRole, "tag"},
        {DoneRole, "done"},
        {DoneAtRole, "doneAt"},
        {CreatedAtRole, "createdAt"},
        {PrioRole, "prio"},
        {SourceItemKeyRole, "sourceItemKey"},
        {RemindAtRole, "remindAt"},
        {RemindRepeatRole, "remindRepeat"},
        {EventIDRole, "eventID"},
        {SourceRole, "source"},
        {SourceNoteRole, "sourceNote"},
    };
}

}  // namespace morvelle
