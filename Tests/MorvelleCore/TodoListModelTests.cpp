#include "MorvelleCore/Todos/TodoListModel.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Support/TodoStoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace morvelle {
namespace {

using test::actionItem;
using test::idOf;
using test::morningOf;

QString idAt(const TodoListModel& model, int row) {
    return model.data(model.index(row), TodoListModel::IdRole).toString();
}

QStringList modelIds(const TodoListModel& model) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) out.append(idAt(model, row));
    return out;
}

QStringList storeIds(const TodoStore& store) {
    QStringList out;
    for (const Todo& t : store.todos()) out.append(uuidText(t.id));
    return out;
}

// Logs what a view sees and keeps its own copy of the rows from the signals alone.
class ModelWatcher {
public:
    // The copy is taken before the signals are connected, so rows already in the model are in it
    // and not in the log. The lambdas capture this and have no context object, so the model must
    // not signal after the watcher is gone; declare the watcher after the model.
    explicit ModelWatcher(TodoListModel& model) : m_model(model), mirror(modelIds(model)) {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            // Ascending order lets each row land at its final place. The signal comes after the
            // insertion, so the model can already be asked for the new id.
            for (int row = first; row <= last; ++row) {
                mirror.insert(row, idAt(m_model, row));
                events.append(QStringLiteral("insert %1").arg(row));
            }
        });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            // From the last row down, because removing a lower row first would shift the ones
            // still to go.
            for (int row = last; row >= first; --row) {
                mirror.removeAt(row);
                events.append(QStringLiteral("remove %1").arg(row));
            }
        });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                             EXPECT_EQ(first, last);
                             // Qt gives the destination as the row to insert before, counted while
                             // the moved row is still in place. Moving row 1 down to 3 arrives as
                             // destination 4 and becomes 3; moving row 3 up to 1 arrives as 1 and
                             // stays.
                             const int to = destination > first ? destination - 1 : destination;
                             mirror.move(first, to);
                             events.append(QStringLiteral("move %1 to %2").arg(first).arg(to));
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& from, const QModelIndex& to) {
                             EXPECT_EQ(from, to);
                             events.append(QStringLiteral("change %1").arg(from.row()));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] {
            mirror = modelIds(m_model);
            events.append(QStringLiteral("reset"));
        });
    }

    TodoListModel& m_model;
    QStringList mirror;
    QStringList events;
};

// ---- what one operation looks like to a view

struct RowCase {
    const char* name;
    std::function<void(TodoStore&)> act;
    QStringList events;
};

// Start: P (flagged), A, B, C (open), D (done).
void startList(TodoStore& s) {
    s.addLinked(QStringLiteral("P"), std::nullopt, true);
    for (const char* t : {"A", "B", "C", "D"}) s.add(QString::fromLatin1(t));
    s.toggle(idOf(s, QStringLiteral("D")));
}

// Each expected list is exact and in order. Ticking A turns P A B C D into P B C A D: the row
// moves from 1 to 3, in front of D, and the change is then reported at its new row 3, not at 1.
const std::vector<RowCase>& rowCases() {
    static const std::vector<RowCase> cases = {
        {"add inserts in front of the done todos", [](TodoStore& s) { s.add(QStringLiteral("E")); }, {"insert 4"}},
        {"ticking off moves the row and changes it",
         [](TodoStore& s) { s.toggle(idOf(s, QStringLiteral("A"))); },
         {"move 1 to 3", "change 3"}},
        {"flagging moves the row to the top and changes it",
         [](TodoStore& s) { s.togglePrio(idOf(s, QStringLiteral("C"))); },
         {"move 3 to 1", "change 1"}},
        {"a move is one move", [](TodoStore& s) { s.move(idOf(s, QStringLiteral("C")), 1); }, {"move 3 to 1"}},
        {"a move to where it is shows nothing", [](TodoStore& s) { s.move(idOf(s, QStringLiteral("B")), 2); }, {}},
        {"deleting removes the row", [](TodoStore& s) { s.deleteTodo(idOf(s, QStringLiteral("B"))); }, {"remove 2"}},
        {"renaming changes the row only",
         [](TodoStore& s) { s.rename(idOf(s, QStringLiteral("B")), QStringLiteral("Bee")); },
         {"change 2"}},
        {"a reminder changes the row only",
         [](TodoStore& s) { s.setReminder(idOf(s, QStringLiteral("B")), 1.0, std::nullopt); },
         {"change 2"}},
        {"an import inserts each new line where it lands",
         [](TodoStore& s) {
             s.ingest(morningOf("2025-06-02"), {actionItem("X"), actionItem("Y", true), actionItem("A")});
         },
         // The new day first drops D, then X joins the open todos and Y the done ones.
         {"remove 4", "insert 4", "insert 5"}},
        {"restoring inserts the row again",
         [](TodoStore& s) {
             const Todo a = s.todos()[1];
             s.deleteTodo(a.id);
             s.restore(a, 1);
         },
         {"remove 1", "insert 1"}},
    };
    return cases;
}

class TodoListModelRows : public test::TodoStoreFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(TodoListModelRows, FollowTheStoreStepByStep) {
    TodoStore& s = open();
    startList(s);
    TodoListModel model(&s);
    ModelWatcher watcher(model);
    ASSERT_EQ(model.rowCount(), 5);

    GetParam().act(s);
    EXPECT_EQ(watcher.events, GetParam().events);
    EXPECT_EQ(watcher.mirror, storeIds(s));
    EXPECT_EQ(modelIds(model), storeIds(s));
}

INSTANTIATE_TEST_SUITE_P(Cases, TodoListModelRows, ::testing::ValuesIn(rowCases()),
                         [](const auto& info) { return test::caseName(info.param.name); });

using TodoListModelTest = test::TodoStoreFixture;

TEST_F(TodoListModelTest, ASweepingChangeResetsTheModel) {
    TodoStore& s = open();
    TodoListModel model(&s);
    ModelWatcher watcher(model);
    QStringList titles;
    for (int i = 0; i < 100; ++i) titles.append(QStringLiteral("Event %1").arg(i));
    // One hundred additions to an empty list must come as one reset instead of a hundred inserts.
    // The model was built while the list was empty, so the watcher can only learn of the rows from
    // that reset.
    s.importCalendarTodos(titles);
    EXPECT_EQ(watcher.events, QStringList{"reset"});
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(watcher.mirror, storeIds(s));
}

TEST_F(TodoListModelTest, RowsShowTheTodosFields) {
    TodoStore& s = open();
    s.addLinked(QStringLiteral("Call Bob"), QStringLiteral("call-bob"), true);
    s.setReminder(s.todos()[0].id, 770086400.5, QStringLiteral("weekly"));
    TodoListModel model(&s);
    const QModelIndex row = model.index(0);
    const Todo& t = s.todos()[0];
    EXPECT_EQ(model.data(row, TodoListModel::IdRole).toString(), uuidText(t.id));
    EXPECT_EQ(model.data(row, TodoListModel::TextRole).toString(), QStringLiteral("Call Bob"));
    EXPECT_EQ(model.data(row, Qt::DisplayRole).toString(), QStringLiteral("Call Bob"));
    EXPECT_TRUE(model.data(row, TodoListModel::PrioRole).toBool());
    EXPECT_FALSE(model.data(row, TodoListModel::DoneRole).toBool());
    // A field without a value gives an invalid variant, not zero or an empty string, so a caller
    // can tell absent from empty. The same holds for EventIDRole and TagRole below.
    EXPECT_FALSE(model.data(row, TodoListModel::DoneAtRole).isValid());
    EXPECT_EQ(model.data(row, TodoListModel::RemindAtRole).toDouble(), 770086400.5);
    EXPECT_EQ(model.data(row, TodoListModel::RemindRepeatRole).toString(), QStringLiteral("weekly"));
    EXPECT_EQ(model.data(row, TodoListModel::SourceItemKeyRole).toString(), QStringLiteral("call-bob"));
    EXPECT_EQ(model.data(row, TodoListModel::SourceNoteRole).toString(), QStringLiteral("pulled from a brief item"));
    EXPECT_FALSE(model.data(row, TodoListModel::EventIDRole).isValid());
    EXPECT_FALSE(model.data(row, TodoListModel::TagRole).isValid());
    EXPECT_FALSE(model.data(model.index(1), TodoListModel::TextRole).isValid());
    const auto roles = model.roleNames();
    EXPECT_EQ(roles.value(TodoListModel::SourceNoteRole), QByteArray("sourceNote"));
    EXPECT_EQ(roles.size(), 13);
}

TEST_F(TodoListModelTest, AModelOutlivingItsStoreIsEmpty) {
    TodoStore& s = open();
    s.add(QStringLiteral("A"));
    TodoListModel model(&s);
    ModelWatcher watcher(model);
    // Destroys the store while the model still exists; s must not be used from here on. The model
    // has to announce the loss once, as a reset, and then report no rows.
    store.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(watcher.events, QStringList{"reset"});
}

TEST_F(TodoListModelTest, StaysInStepThroughARandomDay) {
    TodoStore& s = open();
    TodoListModel model(&s);
    ModelWatcher watcher(model);
    std::mt19937 random(11);
    QList<Todo> deleted;
    for (int step = 0; step < 600; ++step) {
        const auto pick = [&]() -> QUuid {
            return s.todos().isEmpty() ? QUuid() : s.todos()[static_cast<qsizetype>(random() % s.todos().size())].id;
        };
        switch (random() % 8) {
            case 0:
                s.add(QStringLiteral("T%1").arg(step));
                break;
            case 1:
                s.toggle(pick());
                break;
            case 2:
                s.togglePrio(pick());
                break;
            case 3:
                // Targets run from -2 to 9, so some lie before the list and, while it is short,
                // behind it. The cast comes before the subtraction because the generator's result
                // is unsigned and 0 - 2 would wrap.
                s.move(pick(), static_cast<qint64>(random() % 12) - 2);
                break;
            case 4:
                if (!s.todos().isEmpty()) {
                    deleted.append(s.todos()[static_cast<qsizetype>(random() % s.todos().size())]);
                    s.deleteTodo(deleted.last().id);
                }
                break;
            case 5:
                if (!deleted.isEmpty()) s.restore(deleted.takeLast(), static_cast<qint64>(random() % 10));
                break;
            case 6:
                s.rename(pick(), QStringLiteral("R%1").arg(step));
                break;
            case 7:
                s.ingest(morningOf(random() % 2 ? "2025-06-02" : "2025-06-03"),
                         {actionItem(QStringLiteral("I%1").arg(step % 7)),
                          actionItem(QStringLiteral("J%1").arg(step % 5), true)});
                break;
        }
        ASSERT_EQ(watcher.mirror, storeIds(s)) << "step " << step;
    }
    EXPECT_EQ(modelIds(model), storeIds(s));
}

}  // namespace
}  // namespace morvelle
