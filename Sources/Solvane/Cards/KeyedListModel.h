#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace morvelle {

// A list for the card views that takes every new list as a diff by key: rows that went away are
// removed, rows that came are inserted, rows that changed place are moved (as few as can be) and
// rows whose values changed report just that. A delegate therefore lives as long as its key, and
// the view state it holds (hover, a hold in progress, an open popover, an editor) survives every
// publish; an identical list changes nothing at all.
//
// Keys: a section's id, a bullet's item key, a todo's UUID text. Rows may share a key (two equal
// bullets): the second is kept apart as the key's second occurrence, and so on.
//
//   KeyedListModel model({"title", "prio"});
//   model.apply({{item.id, {item.markdown, flags.isPrio(item.id)}}, ...});
//   Repeater { model: state.bullets; delegate: BulletCard { required property string key; required property bool prio }
//   }
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Filled by the card state that owns it.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // A row: its key and its values, in the order of the model's role names.
    struct Row {
        QString key;
        QVariantList values;
        bool operator==(const Row&) const = default;
    };

    // The role "key" holds a row's key as given, "occurrence" its place among the rows sharing
    // that key (0 for the first); the named roles follow.
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int OccurrenceRole = Qt::UserRole + 2;
    static constexpr int FirstValueRole = Qt::UserRole + 3;

    explicit KeyedListModel(QList<QByteArray> roleNames, QObject* parent = nullptr);
    ~KeyedListModel() override;

    // Makes the list equal to rows: removals, then moves, then insertions, then changes.
    void apply(const QList<Row>& rows);

    int count() const { return static_cast<int>(m_entries.size()); }
    QList<Row> rows() const;
    // The role of a value column (FirstValueRole + column).
    static int roleOf(int column) { return FirstValueRole + column; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Entry {
        QString identity;  // key + occurrence: unique within the list
        int occurrence = 0;
        Row row;
    };
    static QList<Entry> entriesFor(const QList<Row>& rows);
    void removeGone(const QList<Entry>& next);
    void moveSurvivors(const QList<Entry>& next);
    void insertNew(const QList<Entry>& next);
    void changeValues(const QList<Row>& rows);
    qsizetype indexOf(const QString& identity) const;

    QList<QByteArray> m_roleNames;
    QList<Entry> m_entries;
};

}  // namespace morvelle
