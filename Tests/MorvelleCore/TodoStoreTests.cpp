#include "MorvelleCore/Todos/TodoStore.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TodoStoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace morvelle {
namespace {

using test::actionItem;
using test::idOf;
using test::morningOf;
using test::textsOf;
using test::todoOf;

// The day key the store is expected to derive from morningOf("2025-06-02"), in the same yyyy-MM-dd
// form as lastImportDay.
const QString kMonday = QStringLiteral("2025-06-02");

// ---- the behaviour table: arrange, act, count the saves of the act, check

struct StoreCase {
    // Passed through test::caseName to form the test's name, so two rows must not end up with the
    // same one.
    const char* name;
    // Saves made here are not counted, because the runner reads the save count after this step.
    std::function<void(TodoStore&, ManualRuntime&)> arrange;
    // May hold its own expectations where a state in the middle of the act matters, as the toggle
    // and reminder rows do.
    std::function<void(TodoStore&, ManualRuntime&)> act;
    // The exact number of writes the act must cause. 0 is as strict as any other number: it proves
    // that a no-op leaves the file alone.
    int saves;
    // Takes the store as const, so a check can't alter the state that the runner afterwards
    // compares with the last save.
    std::function<void(const TodoStore&, ManualRuntime&)> check;
};

// The arrange step for rows that start from the store just as open() returns it.
void nothing(TodoStore&, ManualRuntime&) {}

// Costs two saves, one for the add and one for the toggle, so using it inside an act would raise
// that row's expected count by two.
void addDone(TodoStore& s, const QString& text) {
    s.add(text);
    s.toggle(idOf(s, text));
}

// P1 P2 (flagged) O1 O2 O3 (open) D1 D2 (done)
void groups(TodoStore& s, ManualRuntime&) {
    s.addLinked(QStringLiteral("P1"), QStringLiteral("p1"), true);
    s.addLinked(QStringLiteral("P2"), QStringLiteral("p2"), true);
    for (const char* t : {"O1", "O2", "O3", "D1", "D2"}) s.add(QString::fromLatin1(t));
    // D2 is ticked before D1 on purpose. It is already last and stays there, then D1 joins the
    // done group in front of it. Ticking D1 first would move it behind the still open D2 and end
    // in D2 D1.
    s.toggle(idOf(s, QStringLiteral("D2")));
    s.toggle(idOf(s, QStringLiteral("D1")));
}

// Turns plain literals into a QStringList, so that one comparison with textsOf checks texts, count
// and order together.
QStringList list(const std::vector<const char*>& texts) {
    QStringList out;
    for (const char* t : texts) out.append(QString::fromUtf8(t));
    return out;
}

// The table is built on the first call and lives until the program ends, which is why a reference
// can be returned. The rows start from separate stores and do not depend on each other's order.
const std::vector<StoreCase>& storeCases() {
    static const std::vector<StoreCase> cases = {
        // ingest
        {"ingest on the same day with known lines changes nothing and does not save",
         [](TodoStore& s, ManualRuntime&) {
             // These two texts are what the act's lines must match once normalised.
             s.ingest(morningOf("2025-06-02"), {actionItem("Call Bob"), actionItem("Pay rent")});
         },
         [](TodoStore& s, ManualRuntime&) {
             s.ingest(morningOf("2025-06-02") + 3600, {actionItem(" call  bob "), actionItem("PAY RENT")});
         },
         0,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Call Bob", "Pay rent"}));
         }},
        {"ingest on a new day drops every done todo and saves with nothing to add",
         [](TodoStore& s, ManualRuntime&) {
             s.ingest(morningOf("2025-06-02"), {actionItem("From brief")});
             s.toggle(idOf(s, QStringLiteral("From brief")));
             addDone(s, QStringLiteral("Typed"));
             s.importCalendarTodos({QStringLiteral("Standup")});
             s.toggle(idOf(s, QStringLiteral("Standup")));
             s.add(QStringLiteral("Still open"));
         },
         [](TodoStore& s, ManualRuntime&) { s.ingest(morningOf("2025-06-03"), {}); }, 1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Still open"}));
             EXPECT_EQ(s.lastImportDay(), QStringLiteral("2025-06-03"));
         }},
        {"ingest of an older day counts as a new day too",
         [](TodoStore& s, ManualRuntime&) {
             // The later day comes first, so the act goes back from the 3rd to the 2nd. The store
             // asks whether the day differs, not whether it is later.
             s.ingest(morningOf("2025-06-03"), {});
             addDone(s, QStringLiteral("Done"));
         },
         [](TodoStore& s, ManualRuntime&) { s.ingest(morningOf("2025-06-02"), {}); }, 1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_TRUE(s.todos().isEmpty());
             EXPECT_EQ(s.lastImportDay(), kMonday);
         }},
        {"the first ingest with no import day is a new day",
         [](TodoStore& s, ManualRuntime&) { addDone(s, QStringLiteral("Done")); },
         [](TodoStore& s, ManualRuntime&) {
             s.ingest(Briefing{QStringLiteral("2025-06-02.md"), morningOf("2025-06-02"), {}, {}});
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_TRUE(s.todos().isEmpty());
             EXPECT_EQ(s.lastImportDay(), kMonday);
         }},
        {"the day key is the local day of the brief", nothing,
         // 23:30 UTC on Monday is already Tuesday in Berlin.
         [](TodoStore& s, ManualRuntime&) {
             // 23.5 * 3600 is 84600 seconds after midnight UTC. At two hours ahead in summer that
             // is 01:30 on the 3rd, so a key taken from the UTC day would wrongly give the 2nd.
             s.ingest(*dates::parseDay(kMonday, QStringLiteral("UTC")) + 23.5 * 3600, {});
         },
         1, [](const TodoStore& s, ManualRuntime&) { EXPECT_EQ(s.lastImportDay(), QStringLiteral("2025-06-03")); }},
        {"a line done on the previous day comes back on a new day, open or done as marked",
         [](TodoStore& s, ManualRuntime&) {
             // Both lines are imported and ticked off on the 2nd, so both are done when the next
             // day's brief brings them again.
             s.ingest(morningOf("2025-06-02"), {actionItem("Call Bob"), actionItem("Pay rent")});
             s.toggle(idOf(s, QStringLiteral("Call Bob")));
             s.toggle(idOf(s, QStringLiteral("Pay rent")));
         },
         [](TodoStore& s, ManualRuntime& rt) {
             rt.setNow(770003600.5);
             s.ingest(morningOf("2025-06-03"), {actionItem("Call Bob"), actionItem("Pay rent", true)});
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Call Bob", "Pay rent"}));
             EXPECT_FALSE(todoOf(s, QStringLiteral("Call Bob")).done);
             EXPECT_EQ(todoOf(s, QStringLiteral("Pay rent")).doneAt, 770003600.5);
         }},
        {"a line marked done imports done at the moment of the import, behind the open ones", nothing,
         [](TodoStore& s, ManualRuntime& rt) {
             // Set before the import because the store reads the clock while importing; doneAt and
             // createdAt must both show this value.
             rt.setNow(770000123.25);
             s.ingest(morningOf("2025-06-02"), {actionItem("Done one", true, QStringLiteral("WRK")),
                                                actionItem("Open one", false, QStringLiteral("PRSNL"))});
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Open one", "Done one"}));
             const Todo& done = todoOf(s, QStringLiteral("Done one"));
             EXPECT_TRUE(done.done);
             EXPECT_EQ(done.doneAt, 770000123.25);
             EXPECT_EQ(done.createdAt, 770000123.25);
             EXPECT_EQ(done.tag, QStringLiteral("WRK"));
             EXPECT_EQ(done.source, QStringLiteral("brief"));
             // An open line gets no doneAt at all, rather than a zero.
             EXPECT_FALSE(todoOf(s, QStringLiteral("Open one")).doneAt);
         }},
        {"two lines of one brief that normalise alike both become todos", nothing,
         [](TodoStore& s, ManualRuntime&) {
             s.ingest(morningOf("2025-06-02"), {actionItem("Call Bob"), actionItem("call  bob")});
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Call Bob", "call  bob"}));
         }},
        {"a line already a todo of another brief is not imported again",
         [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("Call Bob")); },
         [](TodoStore& s, ManualRuntime&) {
             s.ingest(morningOf("2025-06-02"), {actionItem("call bob"), actionItem("New")});
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Call Bob", "New"}));
         }},

        // calendar
        {"the same two titles from the calendar give one todo: the first, trimmed, its case kept", nothing,
         [](TodoStore& s, ManualRuntime&) {
             // Both titles normalise to "call bob". Unlike brief lines, titles in one call are
             // also checked against each other, so the second is skipped and the first is stored
             // as "Call Bob".
             s.importCalendarTodos({QStringLiteral("  Call Bob \n"), QStringLiteral("call  bob")});
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Call Bob"}));
             EXPECT_EQ(s.todos()[0].source, QStringLiteral("calendar"));
             EXPECT_FALSE(s.todos()[0].tag);
         }},
        {"calendar titles that add nothing do not save, nor drop done todos",
         [](TodoStore& s, ManualRuntime&) {
             s.add(QStringLiteral("Call Bob"));
             addDone(s, QStringLiteral("Done"));
         },
         [](TodoStore& s, ManualRuntime&) {
             // Covers the ways a title can add nothing: an empty list, a text already present,
             // white space and a null string. Neither call may save.
             s.importCalendarTodos({});
             s.importCalendarTodos({QStringLiteral("CALL BOB"), QStringLiteral("  "), QString()});
         },
         0,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Call Bob", "Done"}));
         }},
        {"calendar todos join the open group in front of the done ones",
         [](TodoStore& s, ManualRuntime&) { addDone(s, QStringLiteral("Done")); },
         [](TodoStore& s, ManualRuntime&) {
             s.importCalendarTodos({QStringLiteral("Standup"), QStringLiteral("Review")});
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Standup", "Review", "Done"}));
             // A calendar import leaves the day key alone, so the next brief still counts as the
             // first of its day.
             EXPECT_TRUE(s.lastImportDay().isEmpty());
         }},

        // dismissal
        {"a deleted text stays out of briefs and calendar, whatever its case and outer spaces",
         [](TodoStore& s, ManualRuntime&) {
             s.ingest(morningOf("2025-06-02"), {actionItem("Call Bob")});
             s.deleteTodo(idOf(s, QStringLiteral("Call Bob")));
         },
         [](TodoStore& s, ManualRuntime&) {
             s.ingest(morningOf("2025-06-02"), {actionItem("  CALL BOB ")});
             s.importCalendarTodos({QStringLiteral("call bob")});
         },
         0,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_TRUE(s.todos().isEmpty());
             // The inner double space collapses as well, so this text matches "call bob". The next
             // check shows that a longer text with the same beginning does not.
             EXPECT_TRUE(s.isDismissed(QStringLiteral("\tCall  Bob")));
             EXPECT_FALSE(s.isDismissed(QStringLiteral("Call Bobby")));
             // The list holds the normalised form, not the text as the user saw it.
             EXPECT_EQ(s.dismissed(), list({"call bob"}));
         }},
        {"a dismissed text in another Unicode spelling is still dismissed",
         [](TodoStore& s, ManualRuntime&) {
             // This spelling uses one composed character, while the import uses a plain E followed
             // by a combining accent. Lower-casing alone leaves two different character sequences,
             // so the lookup has to treat canonically equivalent texts as equal.
             s.add(QStringLiteral("Caf\u00E9"));
             s.deleteTodo(idOf(s, QStringLiteral("Caf\u00E9")));
         },
         [](TodoStore& s, ManualRuntime&) { s.importCalendarTodos({QStringLiteral("CAFE\u0301")}); }, 0,
         [](const TodoStore& s, ManualRuntime&) { EXPECT_TRUE(s.todos().isEmpty()); }},
        {"adding a dismissed text again lets imports bring it back",
         [](TodoStore& s, ManualRuntime&) {
             s.add(QStringLiteral("Call Bob"));
             s.deleteTodo(idOf(s, QStringLiteral("Call Bob")));
         },
         [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral(" CALL BOB")); }, 1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_FALSE(s.isDismissed(QStringLiteral("call bob")));
             EXPECT_EQ(textsOf(s), list({"CALL BOB"}));
         }},
        {"linking a dismissed text again lets imports bring it back",
         [](TodoStore& s, ManualRuntime&) {
             s.add(QStringLiteral("Call Bob"));
             s.deleteTodo(idOf(s, QStringLiteral("Call Bob")));
         },
         [](TodoStore& s, ManualRuntime&) {
             // The three steps save once each. The first link lifts the dismissal, the delete sets
             // it again and the second link lifts it once more, this time without a key.
             s.addLinked(QStringLiteral("call bob"), QStringLiteral("call-bob"), false);
             s.deleteTodo(idOf(s, QStringLiteral("call bob")));
             s.addLinked(QStringLiteral("call bob"), std::nullopt, false);
         },
         3,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_FALSE(s.isDismissed(QStringLiteral("call bob")));
             EXPECT_EQ(s.todos()[0].source, QStringLiteral("you"));
         }},
        {"deleting a text already dismissed moves it to the newest end",
         [](TodoStore& s, ManualRuntime&) {
             s.add(QStringLiteral("A"));
             s.add(QStringLiteral("a"));
             s.add(QStringLiteral("B"));
             s.deleteTodo(idOf(s, QStringLiteral("A")));
             s.deleteTodo(idOf(s, QStringLiteral("B")));
         },
         [](TodoStore& s, ManualRuntime&) { s.deleteTodo(idOf(s, QStringLiteral("a"))); }, 1,
         [](const TodoStore& s, ManualRuntime&) {
             // The list goes from "a", "b" to "b", "a". The repeated text is moved and not listed
             // twice, so it becomes the last to be pushed out by the limit.
             EXPECT_EQ(s.dismissed(), list({"b", "a"}));
         }},
        {"the 151st dismissal drops the oldest, which can then be imported again",
         [](TodoStore& s, ManualRuntime&) {
             // Runs from 0 to 150 inclusive, which makes 151 dismissals against a limit of 150.
             for (int i = 0; i <= 150; ++i) {
                 const QString t = QStringLiteral("T %1").arg(i);
                 s.add(t);
                 s.deleteTodo(idOf(s, t));
             }
             EXPECT_EQ(s.dismissed().size(), 150);
             // "t 0" has been pushed out, so the oldest entry left is "t 1".
             EXPECT_EQ(s.dismissed().first(), QStringLiteral("t 1"));
         },
         [](TodoStore& s, ManualRuntime&) {
             // "T 0" is no longer dismissed and comes in, while "T 1" is still refused. One call
             // thus checks both sides of the limit.
             s.importCalendarTodos({QStringLiteral("T 0"), QStringLiteral("T 1")});
         },
         1, [](const TodoStore& s, ManualRuntime&) { EXPECT_EQ(textsOf(s), list({"T 0"})); }},
        {"deleting an unknown id still saves", [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("A")); },
         [](TodoStore& s, ManualRuntime&) { s.deleteTodo(QUuid::createUuid()); }, 1,
         [](const TodoStore& s, ManualRuntime&) {
             // Deleting is the exception among the operations on an unknown id, since the others
             // do not save. There is no text to dismiss, so that list stays empty.
             EXPECT_EQ(textsOf(s), list({"A"}));
             EXPECT_TRUE(s.dismissed().isEmpty());
         }},

        // add and addLinked
        {"adding only white space does nothing", nothing,
         [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("  \n\t")); }, 0,
         [](const TodoStore& s, ManualRuntime&) { EXPECT_TRUE(s.todos().isEmpty()); }},
        {"adding a text differing only in case adds a second todo, in front of the done ones",
         [](TodoStore& s, ManualRuntime&) {
             s.addLinked(QStringLiteral("Flagged"), std::nullopt, true);
             s.add(QStringLiteral("Call Bob"));
             addDone(s, QStringLiteral("Done"));
         },
         [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("call bob ")); }, 1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Flagged", "Call Bob", "call bob", "Done"}));
             const Todo& t = todoOf(s, QStringLiteral("call bob"));
             EXPECT_EQ(t.source, QStringLiteral("you"));
             // prio is absent here, not false. togglePrio can later leave a stored false, and the
             // file keeps the two apart.
             EXPECT_FALSE(t.prio || t.tag || t.sourceItemKey || t.doneAt);
         }},
        {"addLinked merges into the todo with the same normalised text, replacing its key and flagging it",
         [](TodoStore& s, ManualRuntime&) {
             // "Other" stands in front at first, so that the flag set by the merge shows as a move
             // to the top.
             s.add(QStringLiteral("Other"));
             s.addLinked(QStringLiteral("Call Bob"), QStringLiteral("old-key"), false);
         },
         [](TodoStore& s, ManualRuntime&) {
             s.addLinked(QStringLiteral(" call  bob "), QStringLiteral("new-key"), true);
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"Call Bob", "Other"}));
             const Todo& t = todoOf(s, QStringLiteral("Call Bob"));
             EXPECT_EQ(t.sourceItemKey, QStringLiteral("new-key"));
             EXPECT_EQ(t.prio, true);
             EXPECT_EQ(t.source, QStringLiteral("item"));
         }},
        {"addLinked without a key keeps the key, and prio false never clears a flag",
         [](TodoStore& s, ManualRuntime&) { s.addLinked(QStringLiteral("Call Bob"), QStringLiteral("k"), true); },
         [](TodoStore& s, ManualRuntime&) { s.addLinked(QStringLiteral("CALL BOB"), std::nullopt, false); }, 1,
         [](const TodoStore& s, ManualRuntime&) {
             // A merge saves once even when, as here, neither the key nor the flag changes.
             ASSERT_EQ(s.todos().size(), 1);
             EXPECT_EQ(s.todos()[0].sourceItemKey, QStringLiteral("k"));
             EXPECT_TRUE(s.todos()[0].isPrio());
             EXPECT_EQ(s.todos()[0].text, QStringLiteral("Call Bob"));
         }},
        {"addLinked merges with a done todo without reopening it",
         [](TodoStore& s, ManualRuntime&) { addDone(s, QStringLiteral("Call Bob")); },
         [](TodoStore& s, ManualRuntime&) { s.addLinked(QStringLiteral("call bob"), QStringLiteral("k"), true); }, 1,
         [](const TodoStore& s, ManualRuntime&) {
             ASSERT_EQ(s.todos().size(), 1);
             EXPECT_TRUE(s.todos()[0].done);
             EXPECT_TRUE(s.todos()[0].isPrio());
         }},
        {"a new flagged linked todo ends the flagged group; one without a key is the user's",
         [](TodoStore& s, ManualRuntime&) {
             s.addLinked(QStringLiteral("P1"), QStringLiteral("p1"), true);
             s.add(QStringLiteral("Open"));
             addDone(s, QStringLiteral("Done"));
         },
         [](TodoStore& s, ManualRuntime&) {
             // With a key and a flag, P2 goes behind P1 and not to the very front. Plain has
             // neither and goes to the end of the open group.
             s.addLinked(QStringLiteral("P2"), QStringLiteral("p2"), true);
             s.addLinked(QStringLiteral("Plain"), std::nullopt, false);
         },
         2,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"P1", "P2", "Open", "Plain", "Done"}));
             EXPECT_EQ(todoOf(s, QStringLiteral("P2")).source, QStringLiteral("item"));
             EXPECT_EQ(todoOf(s, QStringLiteral("Plain")).source, QStringLiteral("you"));
             EXPECT_FALSE(todoOf(s, QStringLiteral("Plain")).prio);
         }},
        {"addLinked of only white space does nothing", nothing,
         [](TodoStore& s, ManualRuntime&) { s.addLinked(QStringLiteral(" "), QStringLiteral("k"), true); }, 0,
         [](const TodoStore& s, ManualRuntime&) { EXPECT_TRUE(s.todos().isEmpty()); }},

        // toggle
        {"ticking off sets doneAt and moves the todo to the done group; ticking again reopens it",
         [](TodoStore& s, ManualRuntime&) {
             s.add(QStringLiteral("A"));
             s.add(QStringLiteral("B"));
         },
         [](TodoStore& s, ManualRuntime& rt) {
             // Any time other than the starting one will do; it shows that doneAt is taken at the
             // tick.
             rt.setNow(770000500);
             s.toggle(idOf(s, QStringLiteral("A")));
             EXPECT_EQ(textsOf(s), list({"B", "A"}));
             EXPECT_EQ(todoOf(s, QStringLiteral("A")).doneAt, 770000500.0);
             // The id is looked up again by text, since the position of A has changed.
             s.toggle(idOf(s, QStringLiteral("A")));
         },
         2,
         [](const TodoStore& s, ManualRuntime&) {
             // Reopening does not restore the old place. A was first before it was ticked, but
             // comes back behind B, at the end of the open group.
             EXPECT_EQ(textsOf(s), list({"B", "A"}));
             EXPECT_FALSE(todoOf(s, QStringLiteral("A")).done);
             EXPECT_FALSE(todoOf(s, QStringLiteral("A")).doneAt);
             EXPECT_EQ(s.doneCount(), 0);
         }},

        // restore
        {"restoring a todo whose id is in the list does nothing",
         [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("A")); },
         [](TodoStore& s, ManualRuntime&) {
             Todo copy = s.todos()[0];
             copy.text = QStringLiteral("Changed");
             s.restore(copy, 0);
         },
         0, [](const TodoStore& s, ManualRuntime&) { EXPECT_EQ(textsOf(s), list({"A"})); }},
        {"restoring brings the todo back unchanged, clamped into its group, and undismisses it",
         [](TodoStore& s, ManualRuntime&) {
             s.addLinked(QStringLiteral("P"), std::nullopt, true);
             s.add(QStringLiteral("A"));
             addDone(s, QStringLiteral("Gone"));
             s.add(QStringLiteral("B"));
         },
         [](TodoStore& s, ManualRuntime& rt) {
             const Todo gone = todoOf(s, QStringLiteral("Gone"));
             s.deleteTodo(gone.id);
             rt.setNow(770009999);
             // Index -3 is brought into the done group. With P, A and B in front of it, the first
             // place there is 3, so Gone lands last.
             s.restore(gone, -3);
             // Compares the whole record. The clock was moved just before, so a restore that
             // stamped a new time would fail here.
             EXPECT_EQ(todoOf(s, QStringLiteral("Gone")), gone);
         },
         2,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"P", "A", "B", "Gone"}));
             EXPECT_FALSE(s.isDismissed(QStringLiteral("gone")));
             EXPECT_EQ(todoOf(s, QStringLiteral("Gone")).createdAt, 770000000.0);
         }},

        // edits
        {"a reminder without an instant stores no rule either",
         [](TodoStore& s, ManualRuntime&) {
             s.add(QStringLiteral("A"));
             // Starts from a full reminder, so the act has both an instant and a rule to clear.
             s.setReminder(idOf(s, QStringLiteral("A")), 770086400.0, QStringLiteral("weekly"));
         },
         [](TodoStore& s, ManualRuntime&) {
             // The rule "daily" is passed but must not be stored, because a rule has no meaning
             // without an instant to repeat from.
             s.setReminder(idOf(s, QStringLiteral("A")), std::nullopt, QStringLiteral("daily"));
         },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_FALSE(s.todos()[0].remindAt);
             EXPECT_FALSE(s.todos()[0].remindRepeat);
         }},
        {"a reminder with an instant keeps its rule, or none for a one-off",
         [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("A")); },
         [](TodoStore& s, ManualRuntime&) {
             s.setReminder(idOf(s, QStringLiteral("A")), 770086400.125, QStringLiteral("daily"));
             EXPECT_EQ(s.todos()[0].remindRepeat, QStringLiteral("daily"));
             // The same instant without a rule turns the repeating reminder into a one-off, so the
             // earlier "daily" has to go.
             s.setReminder(idOf(s, QStringLiteral("A")), 770086400.125, std::nullopt);
         },
         2,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(s.todos()[0].remindAt, 770086400.125);
             EXPECT_FALSE(s.todos()[0].remindRepeat);
         }},
        {"renaming to the same text, with outer spaces or to nothing does not save",
         [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("Call Bob")); },
         [](TodoStore& s, ManualRuntime&) {
             const QUuid id = idOf(s, QStringLiteral("Call Bob"));
             s.rename(id, QStringLiteral("Call Bob"));
             s.rename(id, QStringLiteral("  Call Bob\n"));
             s.rename(id, QStringLiteral("   "));
         },
         0, [](const TodoStore& s, ManualRuntime&) { EXPECT_EQ(textsOf(s), list({"Call Bob"})); }},
        {"renaming stores the trimmed text and leaves the dismissed list alone",
         [](TodoStore& s, ManualRuntime&) {
             s.add(QStringLiteral("Old"));
             s.deleteTodo(idOf(s, QStringLiteral("Old")));
             s.add(QStringLiteral("Call Bob"));
         },
         [](TodoStore& s, ManualRuntime&) { s.rename(idOf(s, QStringLiteral("Call Bob")), QStringLiteral(" old ")); },
         1,
         [](const TodoStore& s, ManualRuntime&) {
             EXPECT_EQ(textsOf(s), list({"old"}));
             // Unlike add() and addLinked(), a rename to a dismissed text does not lift the
             // dismissal, so imports of it stay blocked.
             EXPECT_TRUE(s.isDismissed(QStringLiteral("old")));
         }},
        {"an event id is stored and cleared", [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("A")); },
         [](TodoStore& s, ManualRuntime&) {
             s.setEventID(QStringLiteral("EV-1"), idOf(s, QStringLiteral("A")));
             // Checked in the middle of the act, because the next line clears the value again.
             EXPECT_EQ(s.todos()[0].eventID, QStringLiteral("EV-1"));
             s.setEventID(std::nullopt, idOf(s, QStringLiteral("A")));
         },
         2, [](const TodoStore& s, ManualRuntime&) { EXPECT_FALSE(s.todos()[0].eventID); }},
        {"operations on an unknown id change nothing and do not save",
         [](TodoStore& s, ManualRuntime&) { s.add(QStringLiteral("A")); },
         [](TodoStore& s, ManualRuntime&) {
             const QUuid unknown = QUuid::createUuid();
             s.toggle(unknown);
             s.togglePrio(unknown);
             s.move(unknown, 0);
             s.rename(unknown, QStringLiteral("B"));
             s.setReminder(unknown, 1.0, QStringLiteral("daily"));
             s.setEventID(QStringLiteral("E"), unknown);
         },
         0,
         [](const TodoStore& s, ManualRuntime&) {
             ASSERT_EQ(s.todos().size(), 1);
             EXPECT_EQ(s.todos()[0].text, QStringLiteral("A"));
             EXPECT_FALSE(s.todos()[0].done || s.todos()[0].prio || s.todos()[0].remindAt || s.todos()[0].eventID);
         }},
    };
    return cases;
}

// WithParamInterface adds the rows to the shared store fixture without bringing in a second test
// base class.
class TodoStoreBehaviour : public test::TodoStoreFixture, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(TodoStoreBehaviour, Case) {
    const StoreCase& c = GetParam();
    TodoStore& s = open();
    c.arrange(s, runtime);
    // Read after the arrange step, so that the difference below holds the saves of the act alone.
    const auto before = saves.size();
    c.act(s, runtime);
    // A wrong count does not end the test, so the row's own check still runs and shows the state
    // as well.
    EXPECT_EQ(saves.size() - before, c.saves);
    c.check(s, runtime);
    // The last save holds the state as it is now.
    if (!saves.isEmpty()) {
        // Runs even for rows that expect no save, as long as the arrange step saved. A change made
        // in memory without a write shows up here as a difference.
        const auto written = TodoStore::Persisted::decode(saves.last());
        ASSERT_TRUE(written);
        EXPECT_EQ(written->todos, s.todos());
        EXPECT_EQ(written->lastImportDay, s.lastImportDay());
        // The decoded list is optional and an absent one equals no list, not even an empty one.
        // The store must therefore write the list each time.
        EXPECT_EQ(written->dismissed, s.dismissed());
    }
}

// The row names are sentences, which gtest does not accept as test names, hence the conversion.
INSTANTIATE_TEST_SUITE_P(Cases, TodoStoreBehaviour, ::testing::ValuesIn(storeCases()),
                         [](const auto& info) { return test::caseName(info.param.name); });

// ---- move

struct MoveCase {
    const char* todo;
    // An index into the whole list, not into the group, giving the place after the move. O1 moved
    // to 3 ends as P1 P2 O2 O1 O3, where it stands at index 3.
    qint64 to;
    std::vector<const char*> order;
};

class TodoStoreMove : public test::TodoStoreFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TodoStoreMove, ClampsTheIndexAndKeepsTheTodoInItsGroup) {
    const MoveCase& c = GetParam();
    TodoStore& s = open();
    groups(s, runtime);
    // The expected orders make sense only from this start, so a wrong start ends the test.
    ASSERT_EQ(textsOf(s), list({"P1", "P2", "O1", "O2", "O3", "D1", "D2"}));
    const auto before = saves.size();
    s.move(idOf(s, QString::fromLatin1(c.todo)), c.to);
    EXPECT_EQ(saves.size() - before, 1);  // also when nothing moved
    EXPECT_EQ(textsOf(s), list(c.order));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TodoStoreMove,
    ::testing::Values(MoveCase{"O3", -5, {"P1", "P2", "O3", "O1", "O2", "D1", "D2"}},
                      MoveCase{"O1", 1000, {"P1", "P2", "O2", "O3", "O1", "D1", "D2"}},
                      MoveCase{"O2", 3, {"P1", "P2", "O1", "O2", "O3", "D1", "D2"}},
                      MoveCase{"O3", 1, {"P1", "P2", "O3", "O1", "O2", "D1", "D2"}},
                      MoveCase{"P1", 5, {"P2", "P1", "O1", "O2", "O3", "D1", "D2"}},
                      MoveCase{"O1", 3, {"P1", "P2", "O2", "O1", "O3", "D1", "D2"}},
                      MoveCase{"D2", 0, {"P1", "P2", "O1", "O2", "O3", "D2", "D1"}},
                      MoveCase{"P1", 1000, {"P2", "P1", "O1", "O2", "O3", "D1", "D2"}},
                      MoveCase{"O1", 0, {"P1", "P2", "O1", "O2", "O3", "D1", "D2"}},
                      MoveCase{"P2", std::numeric_limits<qint64>::min(), {"P2", "P1", "O1", "O2", "O3", "D1", "D2"}}));

// ---- togglePrio and its callback

using TodoStoreOps = test::TodoStoreFixture;

TEST_F(TodoStoreOps, TogglePrioCallsBackOnceAfterTheSaveWithTheChangedTodo) {
    TodoStore& s = open();
    s.add(QStringLiteral("A"));
    s.add(QStringLiteral("B"));
    QList<Todo> calls;
    // Starts at -1, a count that can't occur, so that a callback that never ran is not mistaken
    // for one that ran at the right time.
    qsizetype savesAtCall = -1;
    // Records the number of saves at the moment of the call, which is how the test sees that the
    // write came first.
    s.onPrioChanged = [&](const Todo& t) {
        calls.append(t);
        savesAtCall = saves.size();
    };
    const auto before = saves.size();

    s.togglePrio(idOf(s, QStringLiteral("B")));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(savesAtCall, before + 1);
    EXPECT_EQ(calls[0].prio, true);
    EXPECT_EQ(calls[0], s.todos()[0]);
    EXPECT_EQ(textsOf(s), list({"B", "A"}));

    // The second toggle removes the flag and calls back again, with the flag stored as false.
    s.togglePrio(idOf(s, QStringLiteral("B")));
    ASSERT_EQ(calls.size(), 2);
    ASSERT_TRUE(calls[1].prio);
    EXPECT_FALSE(*calls[1].prio);
    ASSERT_TRUE(todoOf(s, QStringLiteral("B")).prio);  // false, not absent
    EXPECT_EQ(textsOf(s), list({"B", "A"}));           // the open group keeps its order

    s.addLinked(QStringLiteral("a"), std::nullopt, true);
    EXPECT_EQ(calls.size(), 2);  // linking flags without the callback
}

TEST_F(TodoStoreOps, DoneTodosKeepTheirFlagButSortWithTheDone) {
    TodoStore& s = open();
    s.addLinked(QStringLiteral("P"), std::nullopt, true);
    s.add(QStringLiteral("A"));
    s.toggle(idOf(s, QStringLiteral("P")));
    EXPECT_EQ(textsOf(s), list({"A", "P"}));
    EXPECT_TRUE(todoOf(s, QStringLiteral("P")).isPrio());
    EXPECT_EQ(s.doneCount(), 1);
    s.toggle(idOf(s, QStringLiteral("P")));
    EXPECT_EQ(textsOf(s), list({"P", "A"}));
}

// ---- change announcements

TEST_F(TodoStoreOps, EachChangingOperationAnnouncesOnceAndNoOpsStaySilent) {
    TodoStore& s = open();
    int changes = 0;
    // Counts each emission, so one operation that announced twice would show up as well.
    QObject::connect(&s, &TodoStore::todosChanged, [&changes] { ++changes; });
    s.add(QStringLiteral("A"));
    EXPECT_EQ(changes, 1);
    s.toggle(idOf(s, QStringLiteral("A")));
    EXPECT_EQ(changes, 2);
    // This rename, the move after it and the ingest may raise the count by one in total. The
    // rename and the move leave the list as it is, and the move stays silent although it saves;
    // the ingest drops the done A.
    s.rename(idOf(s, QStringLiteral("A")), QStringLiteral("A"));
    s.move(idOf(s, QStringLiteral("A")), 0);
    s.ingest(morningOf("2025-06-02"), {});  // drops A
    EXPECT_EQ(changes, 3);
    // The same day again with no lines: there is nothing to drop and nothing to add.
    s.ingest(morningOf("2025-06-02"), {});
    EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace morvelle
