/*
 * Serves calendars as a flat list model, with the ticks kept apart from the rows as a set of ids.
 * A different calendar list resets the model, while a change of ticks alone signals just the rows
 * concerned.
 */
#include "Solvane/Settings/TodoCalendarList.h"

namespace morvelle {

int TodoCalendarList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TodoCalendarList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const platform::EventCalendar& calendar = m_calendars.at(index.row());
    switch (role) {
        case IdentifierRole:
            return calendar.calendarIdentifier;
        case TitleRole:
        case Qt::DisplayRole:
            return calendar.title;
        case CheckedRole:
            return m_checked.contains(calendar.calendarIdentifier);
        default:
            return {};
    }
}

QHash<int, QByteArray> TodoCalendarList::roleNames() const {
    return {{IdentifierRole, "identifier"}, {TitleRole, "title"}, {CheckedRole, "ticked"}};
}

void TodoCalendarList::setCalendars(const QList<platform::EventCalendar>& calendars, const QSet<QString>& checked) {
    if (calendars == m_calendars) {
        setChecked(checked);
        return;
    }
    // The count is taken before the reset so that countChanged is emitted only when the size
    // differs, and after the model is consistent again.
    const int before = count();
    beginResetModel();
    m_calendars = calendars;
    m_checked = checked;
    endResetModel();
    if (count() != before) emit countChanged();
}

void TodoCalendarList::setChecked(const QSet<QString>& checked) {
    // The old set is kept for comparison: going from {a, b} to {b, c} signals rows a and c but not
    // b. Ids without a row stay in the set and signal nothing.
    const QSet<QString> before = m_checked;
    m_checked = checked;
    for (int row = 0; row < count(); ++row) {
        const QString& id = m_calendars.at(row).calendarIdentifier;
        if (before.contains(id) != checked.contains(id)) emit dataChanged(index(row), index(row), {CheckedRole});
    }
}

}  // namespace morvelle
