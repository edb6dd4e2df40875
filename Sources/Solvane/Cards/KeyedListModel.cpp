/*
 * Brings a list model to a new set of rows through small remove, move, insert and change signals
 * instead of a reset, so views can keep the delegates of rows that survive. apply gives each row
 * an identity from its key and occurrence, then runs removeGone, moveSurvivors and insertNew in
 * that order, as each relies on the state the one before leaves. changeValues comes last and
 * compares values row by row. All passes edit m_entries between the matching begin and end calls.
 */
#include "Solvane/Cards/KeyedListModel.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace morvelle {

namespace {

// Indices into seq of one longest strictly increasing subsequence (patience sorting).
std::vector<qsizetype> longestIncreasing(const std::vector<qsizetype>& seq) {
    // Slot n holds the index of the smallest value that ends an increasing run of n + 1 items. For
    // {2, 0, 1}, tails goes from {0} to {1} to {1, 2}, so the values 0 and 1 form the result.
    std::vector<qsizetype> tails;  // indices into seq
    std::vector<qsizetype> previous(seq.size(), -1);
    for (qsizetype i = 0; i < qsizetype(seq.size()); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                         [&seq](qsizetype t, qsizetype v) { return seq[t] < v; });
        if (at != tails.begin()) previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<qsizetype> out(tails.size());
    // Only the end of the longest run is known here; the previous links lead back from it, so the
    // output is filled from the back.
    qsizetype k = tails.empty() ? -1 : tails.back();
    for (auto it = out.rbegin(); it != out.rend(); ++it, k = previous[k]) *it = k;
    return out;
}

// Types are compared as well, because QVariant can treat values of different numeric types, such
// as 1 and 1.0, as equal.
bool sameValues(const QVariantList& a, const QVariantList& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].metaType() != b[i].metaType() || a[i] != b[i]) return false;
    return true;
}

}  // namespace

KeyedListModel::KeyedListModel(QList<QByteArray> roleNames, QObject* parent)
    : QAbstractListModel(parent), m_roleNames(std::move(roleNames)) {}

KeyedListModel::~KeyedListModel() = default;

QList<KeyedListModel::Entry> KeyedListModel::entriesFor(const QList<Row>& rows) {
    QList<Entry> out;
    out.reserve(rows.size());
    QHash<QString, int> seen;
    seen.reserve(rows.size());
    for (const Row& row : rows) {
        // Repeated keys are numbered by order of appearance: for "a", "b", "a" the second "a" gets
        // occurrence 1 and an identity of its own, so identities stay unique.
        const int occurrence = seen[row.key]++;
        // U+001F never stands in a key that a brief, a section id or a UUID gives.
        QString identity = occurrence == 0 ? row.key : row.key + QChar(0x1F) + QString::number(occurrence);
        out.append({std::move(identity), occurrence, row});
    }
    return out;
}

void KeyedListModel::apply(const QList<Row>& rows) {
    const int countBefore = count();
    // The same keys in the same order (every re-delivery, every flag change) give the same
    // identities: only values can differ.
    bool sameKeys = rows.size() == m_entries.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i) sameKeys = rows[i].key == m_entries[i].row.key;
    if (!sameKeys) {
        const QList<Entry> next = entriesFor(rows);
        removeGone(next);
        moveSurvivors(next);
        insertNew(next);
    }
    // By now m_entries matches rows in length and key order, which changeValues needs because it
    // pairs them by index.
    changeValues(rows);
    if (count() != countBefore) emit countChanged();
}

void KeyedListModel::removeGone(const QList<Entry>& next) {
    QSet<QString> kept;
    kept.reserve(next.size());
    for (const Entry& e : next) kept.insert(e.identity);
    // Working from the back keeps the lower indices valid. With a, x, y, b and only a and b kept,
    // x and y go in one removal of rows 1 to 2, and the scan resumes at row 0.
    for (qsizetype last = m_entries.size() - 1; last >= 0;) {
        if (kept.contains(m_entries[last].identity)) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !kept.contains(m_entries[first - 1].identity)) --first;
        beginRemoveRows({}, int(first), int(last));
        m_entries.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void KeyedListModel::moveSurvivors(const QList<Entry>& next) {
    // These positions hold only until the first move; they serve to build seq, and later lookups
    // use indexOf.
    QHash<QString, qsizetype> position;
    position.reserve(m_entries.size());
    for (qsizetype i = 0; i < m_entries.size(); ++i) position.insert(m_entries[i].identity, i);
    // The survivors in their new order, and where each stands now.
    QStringList order;
    std::vector<qsizetype> seq;
    for (const Entry& e : next) {
        const auto it = position.constFind(e.identity);
        if (it == position.constEnd()) continue;
        order.append(e.identity);
        seq.push_back(*it);
    }
    // Rows in the longest increasing run are already in the right relative order, so leaving them
    // in place keeps the number of moves lowest.
    const std::vector<qsizetype> stay = longestIncreasing(seq);
    std::vector<bool> stays(seq.size(), false);
    for (qsizetype i : stay) stays[i] = true;
    // Each mover goes right after its predecessor in the new order, which is already in place.
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (stays[i]) continue;
        const qsizetype from = indexOf(order[i]);
        qsizetype to = 0;
        if (i > 0) {
            const qsizetype before = indexOf(order[i - 1]);
            // Taking out a row that stands above its predecessor shifts the predecessor up by one,
            // so the slot after it is then "before" itself. To turn c, a, b into a, b, c, row c
            // goes from 0 to 2.
            to = from > before ? before + 1 : before;
        }
        if (from == to) continue;
        // Qt counts the destination in positions before the move, while QList::move takes the
        // final index, hence the extra one when moving down. The example passes 3 here and 2 to
        // the list.
        beginMoveRows({}, int(from), int(from), {}, int(to > from ? to + 1 : to));
        m_entries.move(from, to);
        endMoveRows();
    }
}

void KeyedListModel::insertNew(const QList<Entry>& next) {
    for (qsizetype i = 0; i < next.size();) {
        if (i < m_entries.size() && m_entries[i].identity == next[i].identity) {
            ++i;
            continue;
        }
        // The survivors stand in their new order, so a mismatch starts a run of new rows that
        // lasts until the survivor now at i comes up.
        qsizetype end = i + 1;
        while (end < next.size() && (i >= m_entries.size() || m_entries[i].identity != next[end].identity)) ++end;
        beginInsertRows({}, int(i), int(end - 1));
        // Opens the whole gap at once and then fills it, so a run of new rows shifts the rows
        // behind it a single time. Turning b into x, y, b inserts rows 0 to 1.
        m_entries.insert(i, end - i, Entry{});
        for (qsizetype k = i; k < end; ++k) m_entries[k] = next[k];
        endInsertRows();
        i = end;
    }
}

void KeyedListModel::changeValues(const QList<Row>& rows) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Entry& e = m_entries[i];
        // Rows just inserted already carry their new values, so they are skipped here and get no
        // change signal.
        if (sameValues(e.row.values, rows[i].values)) continue;
        QList<int> roles;
        const QVariantList& before = e.row.values;
        const QVariantList& after = rows[i].values;
        // Covers the longer of the two lists; a missing value counts as an invalid QVariant, so
        // columns that appear or vanish are reported too.
        for (qsizetype c = 0; c < std::max(before.size(), after.size()); ++c) {
            const QVariant a = c < before.size() ? before[c] : QVariant();
            const QVariant b = c < after.size() ? after[c] : QVariant();
            if (a.metaType() != b.metaType() || a != b) roles.append(roleOf(int(c)));
        }
        // "before" refers to this same list, so it may be overwritten only after the comparison.
        // The signal follows the assignment because views read data() in response to it.
        e.row.values = after;
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at, roles);
    }
}

qsizetype KeyedListModel::indexOf(const QString& identity) const {
    // A plain scan, since each move shifts the positions of other rows and would make a stored
    // index stale.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].identity == identity) return i;
    return -1;
}

QList<KeyedListModel::Row> KeyedListModel::rows() const {
    QList<Row> out;
    out.reserve(m_entries.size());
    for (const Entry& e : m_entries) out.append(e.row);
    return out;
}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: its rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const Entry& e = m_entries[index.row()];
    if (role == KeyRole) return e.row.key;
    if (role == OccurrenceRole) return e.occurrence;
    // Value roles count up from FirstValueRole, one per column. A row with fewer values than there
    // are role names returns an invalid QVariant for the rest.
    const int column = role - FirstValueRole;
    if (column < 0 || column >= e.row.values.size()) return {};
    return e.row.values[column];
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names{{KeyRole, "key"}, {OccurrenceRole, "occurrence"}};
    for (int c = 0; c < m_roleNames.size(); ++c) names.insert(roleOf(c), m_roleNames[c]);
    return names;
}

}  // namespace morvelle
