#pragma once

#include "Platform/Calendar/CalendarStore.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QSet>

namespace morvelle {

// The calendars of the General page's "Todo calendars" row, keyed by calendar identifier, each
// with whether its events all become todos. Main thread only.
class TodoCalendarList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the General page.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdentifierRole = Qt::UserRole + 1, TitleRole, CheckedRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_calendars.size()); }

    // New calendars in the given order; rows of unchanged calendars stay.
    void setCalendars(const QList<platform::EventCalendar>& calendars, const QSet<QString>& checked);
    // The checked state of every row from the set.
    void setChecked(const QSet<QString>& checked);

signals:
    void countChanged();

private:
    QList<platform::EventCalendar> m_calendars;
    QSet<QString> m_checked;
};

}  // namespace morvelle
