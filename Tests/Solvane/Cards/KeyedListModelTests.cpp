/*
 * Checks that giving a keyed list model a new list reproduces that list exactly while reporting
 * only real differences. One helper turns a string into rows, one per character, another reads the
 * model's order back as a string, and a counter hooked to the model's signals records what
 * happened in between. The counter is attached after the starting list is applied, so that first
 * fill stays out of the numbers. The last test drops the fixed cases and feeds long random edits,
 * following rows by persistent index.
 */
#include "Solvane/Cards/KeyedListModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QRandomGenerator>

#include <algorithm>
#include <random>

using namespace morvelle;

namespace {

using Row = KeyedListModel::Row;

// Each character becomes a key and also its text, so a given key has the same text in any list.
// For keys "abc" and flag 1 the second values are false, true, false. The default of -1 matches no
// index, so nothing is flagged.
QList<Row> rowsOf(const QString& keys, int flag = -1) {
    QList<Row> rows;
    for (qsizetype i = 0; i < keys.size(); ++i)
        rows.append({QString(keys[i]), {QStringLiteral("text ") + keys[i], int(i) == flag}});
    return rows;
}

QString keysOf(const KeyedListModel& model) {
    QString out;
    for (const Row& r : model.rows()) out += r.key;
    return out;
}

// Counts what the model told its views.
struct Signals {
    // Row ranges in Qt are inclusive at both ends, so first 0 and last 2 count as 2 - 0 + 1 = 3
    // rows. Moves are counted per signal instead, so a block moved together counts once. The
    // lambdas hold this object's address, so it must stay in place while the model can still
    // signal.
    explicit Signals(KeyedListModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](auto, int f, int l) { inserted += l - f + 1; });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](auto, int f, int l) { removed += l - f + 1; });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, [this] { ++moves; });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& a, const QModelIndex& b, const QList<int>& r) {
                             changed += b.row() - a.row() + 1;
                             roles += r;
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    int inserted = 0, removed = 0, moves = 0, changed = 0, resets = 0;
    QList<int> roles;
};

struct Case {
    const char* before;
    const char* after;
    int inserted, removed, moves;
};

}  // namespace

TEST(KeyedListModel, AppliesANewListAsTheSmallestDiffByKey) {
    // Rows that already stand in the right relative order stay put and the others move. From
    // "abcdef" to "fbxdea", c goes and x comes. Of the rest, b, d, e keep their order, so only f
    // and a move: 2. Reversing "abcde" leaves a single row in place, hence 4.
    const Case cases[] = {
        {"abcde", "abcde", 0, 0, 0},  // identical re-delivery: nothing at all
        {"", "abc", 3, 0, 0},          {"abc", "", 0, 3, 0},        {"abcde", "abxcde", 1, 0, 0},
        {"abcde", "abde", 0, 1, 0},    {"abcde", "bcdea", 0, 0, 1},  // the first to the end: one move, not four
        {"abcde", "eabcd", 0, 0, 1},   {"abcde", "edcba", 0, 0, 4}, {"abcde", "xbdcy", 2, 2, 1},
        {"abcdef", "fbxdea", 1, 1, 2},
    };
    for (const Case& c : cases) {
        KeyedListModel model({"text", "prio"});
        // Attached before the first apply so that it checks the fill as well. In Fatal mode an
        // inconsistent signal ends the run at once.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.apply(rowsOf(QString::fromLatin1(c.before)));
        Signals seen(model);
        model.apply(rowsOf(QString::fromLatin1(c.after)));
        EXPECT_EQ(keysOf(model), QString::fromLatin1(c.after)) << c.before << " -> " << c.after;
        EXPECT_EQ(seen.inserted, c.inserted) << c.before << " -> " << c.after;
        EXPECT_EQ(seen.removed, c.removed) << c.before << " -> " << c.after;
        EXPECT_EQ(seen.moves, c.moves) << c.before << " -> " << c.after;
        // The text depends on the key alone and no row is flagged, so even a moved row carries the
        // values it had.
        EXPECT_EQ(seen.changed, 0) << c.before << " -> " << c.after;
        EXPECT_EQ(seen.resets, 0);
    }
}

TEST(KeyedListModel, AChangedValueReportsThatRowAndRoleOnly) {
    KeyedListModel model({"text", "prio"});
    model.apply(rowsOf(QStringLiteral("abcde")));
    Signals seen(model);
    model.apply(rowsOf(QStringLiteral("abcde"), 2));  // the third bullet flagged
    EXPECT_EQ(seen.changed, 1);
    // Role 1 stands for the second column, "prio". The text of that row is unchanged, so its role
    // must be absent from the list.
    EXPECT_EQ(seen.roles, QList<int>{KeyedListModel::roleOf(1)});
    EXPECT_EQ(seen.inserted + seen.removed + seen.moves, 0);
    EXPECT_EQ(model.data(model.index(2), KeyedListModel::roleOf(1)), QVariant(true));
    // The same value as another type is a change too (a view would show it differently).
    Signals again(model);
    QList<Row> rows = rowsOf(QStringLiteral("abcde"), 2);
    // Row 0 held false here. Comparing by numeric value would call false and 0 equal and miss the
    // change.
    rows[0].values[1] = 0;
    model.apply(rows);
    EXPECT_EQ(again.changed, 1);
}

TEST(KeyedListModel, RowsSharingAKeyKeepApartByOccurrence) {
    KeyedListModel model({"text"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.apply({{"ship", {"Ship"}}, {"call", {"Call"}}, {"ship", {"Ship"}}});
    ASSERT_EQ(model.count(), 3);
    EXPECT_EQ(model.data(model.index(2), KeyedListModel::KeyRole), QVariant(QStringLiteral("ship")));
    // Occurrences count from 0 among equal keys, so the second "ship" is 1. Key and occurrence
    // together identify a row.
    EXPECT_EQ(model.data(model.index(2), KeyedListModel::OccurrenceRole), QVariant(1));
    // Taken before the second apply so that it follows the row. Had the row been removed, the
    // index would turn invalid and row() would give -1.
    const QPersistentModelIndex call(model.index(1));
    Signals seen(model);
    // The second "ship" goes: the first keeps its row, and "call" is neither removed nor moved.
    model.apply({{"ship", {"Ship"}}, {"call", {"Call"}}});
    EXPECT_EQ(seen.removed, 1);
    EXPECT_EQ(seen.moves, 0);
    EXPECT_EQ(call.row(), 1);
}

TEST(KeyedListModel, EveryRowKeepsItsIdentityThroughRandomPublishes) {
    // Persistent indexes follow a row only through moves: a row removed and inserted again would
    // lose its index, and with it the delegate a view made for it.
    QRandomGenerator random(20261218);
    KeyedListModel model({"text"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QStringList current;
    for (int round = 0; round < 300; ++round) {
        QStringList next = current;
        std::shuffle(next.begin(), next.end(), std::mt19937(random.generate()));
        for (int n = random.bounded(3); n > 0 && !next.isEmpty(); --n) next.removeAt(random.bounded(next.size()));
        // Up to two new rows, at positions that include the very end. The round number in the key
        // keeps it from ever repeating, so the map by key below is unambiguous.
        for (int n = random.bounded(3); n > 0; --n)
            next.insert(random.bounded(next.size() + 1), QStringLiteral("k%1-%2").arg(round).arg(n));
        // Must be filled before apply. It pairs current[i] with model row i, which holds because
        // current is set to the applied list at the end of each round.
        QHash<QString, QPersistentModelIndex> before;
        for (int i = 0; i < model.count(); ++i) before.insert(current[i], QPersistentModelIndex(model.index(i)));
        QList<Row> rows;
        for (const QString& k : next) rows.append({k, {k}});
        model.apply(rows);
        ASSERT_EQ(model.count(), next.size());
        for (int i = 0; i < next.size(); ++i) {
            ASSERT_EQ(model.data(model.index(i), KeyedListModel::KeyRole).toString(), next[i]);
            if (before.contains(next[i])) {
                ASSERT_EQ(before[next[i]].row(), i) << next[i].toStdString();
            }
        }
        current = next;
    }
}
