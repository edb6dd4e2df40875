#include "Solvane/Cards/ReminderChoices.h"

#include "Foundation/Dates.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/Integrations/ReminderScheduler.h"
#include "Support/CardFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using Kind = platform::FakeUserNotificationCenter::CallKind;

namespace {

// A named zone with clock changes, so the expected wall times don't depend on the machine's own
// zone.
const QString kBerlin = QStringLiteral("Europe/Berlin");

// Reads the fields by column, as in "2026-12-18 11:30": year at 0, month at 5, day at 8, hour at
// 11, minute at 14. The separators are skipped unchecked and the optional result is dereferenced
// at once, so a case must keep this layout and name a valid date.
Instant berlin(const char* wall) {
    const QString s = QString::fromLatin1(wall);
    return *dates::instantFromLocal(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt(), s.mid(11, 2).toInt(),
                                    s.mid(14, 2).toInt(), 0, kBerlin);
}

// The way back from berlin(), cut to the minute. The fixed locale keeps the digits and their order
// the same whatever the user's settings are.
QString wall(Instant t) {
    return dates::format(t, QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("en_US_POSIX"), kBerlin);
}

// Drops the arguments of each recorded call, so that a test can compare the order of the calls
// alone.
QList<Kind> kinds(const platform::FakeUserNotificationCenter& centre) {
    QList<Kind> out;
    for (const auto& call : centre.calls()) out << call.kind;
    return out;
}

}  // namespace

// Hours are added as elapsed time, while "tomorrow" is a calendar step in the given zone. The rows
// around midnight and the two clock changes are the ones where these two ways of counting part.
TEST(ReminderPresets, DatesFromTheClockAndTheZone) {
    struct Case {
        reminders::Choice choice;
        const char* now;
        const char* wanted;
    };
    static constexpr std::array cases{
        Case{reminders::inOneHour, "2026-12-18 11:30", "2026-12-18 12:30"},
        Case{reminders::inOneHour, "2026-12-18 23:30", "2026-12-19 00:30"},
        Case{reminders::inThreeHours, "2026-12-18 23:30", "2026-12-19 02:30"},
        // Nine tomorrow, also when it is still before nine today.
        Case{reminders::tomorrowAtNine, "2026-12-18 08:00", "2026-12-19 09:00"},
        Case{reminders::tomorrowAtNine, "2026-12-18 23:30", "2026-12-19 09:00"},
        // The eve of the spring clock change: a short night, still nine on the wall.
        Case{reminders::tomorrowAtNine, "2026-03-28 22:00", "2026-03-29 09:00"},
        Case{reminders::tomorrowAtNine, "2026-10-24 22:00", "2026-10-25 09:00"},
        // Three hours across the skipped hour are three hours of time.
        Case{reminders::inThreeHours, "2026-03-29 00:30", "2026-03-29 04:30"},
    };
    for (const Case& c : cases) {
        const auto date = reminders::presetDate(c.choice, berlin(c.now), kBerlin);
        // Asserted, not expected, because the next line dereferences the optional.
        ASSERT_TRUE(date) << c.now;
        EXPECT_EQ(wall(*date), QString::fromLatin1(c.wanted)) << int(c.choice) << " at " << c.now;
    }
    // The wall time alone can't show the lost hour. From 22:00 to 09:00 is eleven hours on the
    // clock, but 02:00 jumps to 03:00 that night, so only ten hours of seconds pass.
    EXPECT_EQ(*reminders::presetDate(reminders::tomorrowAtNine, berlin("2026-03-28 22:00"), kBerlin) -
                  berlin("2026-03-28 22:00"),
              10 * 3600);
    // Custom and clear carry no date of their own, so a caller has to handle these two before it
    // uses a preset's date.
    EXPECT_EQ(reminders::presetDate(reminders::custom, berlin("2026-12-18 11:30"), kBerlin), std::nullopt);
    EXPECT_EQ(reminders::presetDate(reminders::clear, berlin("2026-12-18 11:30"), kBerlin), std::nullopt);
}

TEST(ReminderPresets, TitlesAndRepeatValuesByteForByte) {
    EXPECT_EQ(reminders::titles(false),
              (QStringList{"In 1 hour", "In 3 hours", "Tomorrow at 9:00", QStringLiteral("Custom\u2026")}));
    // The flag appends one entry to the four above, at the end, so the positions of the others
    // stay as they are.
    EXPECT_EQ(reminders::titles(true).size(), 5);
    EXPECT_EQ(reminders::titles(true).last(), QStringLiteral("Clear reminder"));
    EXPECT_EQ(reminders::repeatValues(), (QStringList{"never", "daily", "weekly", "monthly"}));
    EXPECT_EQ(reminders::repeatTitles(), (QStringList{"Never", "Daily", "Weekly", "Monthly"}));
    // "never" becomes the absence of a rule, not a rule by that name. A value outside the list,
    // such as "hourly" below, gives the same result.
    EXPECT_EQ(reminders::ruleOf(QStringLiteral("never")), std::nullopt);
    EXPECT_EQ(reminders::ruleOf(QStringLiteral("monthly")), QStringLiteral("monthly"));
    EXPECT_EQ(reminders::ruleOf(QStringLiteral("hourly")), std::nullopt);
}

namespace {

class ReminderPathTest : public test::CardFixture {
protected:
    ReminderPathTest() : CardFixture(Stores::real) { reopenNotificationPermission(); }

    platform::FakeUserNotificationCenter& centre() { return integrations.notifications; }
    const Todo* todo(const QUuid& id) {
        for (const Todo& t : todos().todos())
            if (t.id == id) return &t;
        return nullptr;
    }
    QList<const Todo*> linkedTo(const QString& key) {
        QList<const Todo*> out;
        for (const Todo& t : todos().todos())
            if (t.sourceItemKey == key) out << &t;
        return out;
    }

    // A member, so it lasts as long as the fixture. Some calls below name no zone, such as
    // presetDate with two arguments.
    dates::ScopedTimeZone zone{kBerlin};
    // Taken once from the fixture's clock, which the base class has already built, and fixed from
    // then on even if a test lets time pass.
    const Instant inAnHour = runtime.now() + 3600;
};

}  // namespace

TEST_F(ReminderPathTest, ABulletBecomesALinkedTodoWithTheReminder) {
    // Set before the reminder, so that no permission prompt holds back the request.
    centre().status = platform::AuthorizationStatus::Authorized;
    const BriefingItem item(QStringLiteral("**Renew the passport** before the trip"));
    const auto id = reminders::setItemReminder(todos(), item, true, inAnHour, std::nullopt);
    ASSERT_TRUE(id);
    ASSERT_EQ(linkedTo(item.id).size(), 1);
    const Todo& t = *linkedTo(item.id)[0];
    EXPECT_EQ(t.id, *id);
    EXPECT_EQ(t.text, QStringLiteral("Renew the passport"));
    EXPECT_EQ(t.prio, true);
    EXPECT_EQ(t.remindAt, inAnHour);
    EXPECT_EQ(t.remindRepeat, std::nullopt);
    runtime.runUntilIdle();
    EXPECT_EQ(centre().pendingIdentifiers(), QStringList{ReminderScheduler::todoIdentifier(*id)});
    EXPECT_EQ(centre().pendingRequest(ReminderScheduler::todoIdentifier(*id))->content.body, t.text);

    // Again: the same todo takes the newer reminder and its request is replaced, not doubled.
    const auto again = reminders::setItemReminder(todos(), item, false, inAnHour + 7200, QStringLiteral("weekly"));
    EXPECT_EQ(again, id);
    EXPECT_EQ(linkedTo(item.id).size(), 1);
    EXPECT_EQ(todo(*id)->remindAt, inAnHour + 7200);
    EXPECT_EQ(todo(*id)->remindRepeat, QStringLiteral("weekly"));
    EXPECT_EQ(todo(*id)->prio, true) << "linking never clears PRIO";
    runtime.runUntilIdle();
    EXPECT_EQ(centre().pending().size(), 1);
    EXPECT_TRUE(centre().pending()[0].trigger.repeats);
    const QJsonArray stored = file(QStringLiteral("todos.json")).value(QStringLiteral("todos")).toArray();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].toObject().contains(QStringLiteral("remindAt")));
}

TEST_F(ReminderPathTest, AnOpenTodoOfEqualTextIsLinkedAndGetsTheReminder) {
    todos().add(QStringLiteral("call the bank"));
    const QUuid existing = todos().todos()[0].id;
    const BriefingItem item(QStringLiteral("Call the bank"));
    EXPECT_EQ(reminders::setItemReminder(todos(), item, false, inAnHour, std::nullopt), existing);
    EXPECT_EQ(todos().todos().size(), 1);
    EXPECT_EQ(todo(existing)->sourceItemKey, item.id);
    EXPECT_EQ(todo(existing)->remindAt, inAnHour);
}

// Linking comes first and stands even when the reminder is then refused. A nullopt result
// therefore doesn't mean that the store is unchanged.
TEST_F(ReminderPathTest, ADoneTodoOfEqualTextIsLinkedButGetsNoReminder) {
    todos().add(QStringLiteral("Call the bank"));
    const QUuid done = todos().todos()[0].id;
    todos().toggle(done);
    // Empties the log, so that calls recorded during the setup can't count in the check at the
    // end.
    centre().clearCalls();
    const BriefingItem item(QStringLiteral("Call the bank"));
    EXPECT_EQ(reminders::setItemReminder(todos(), item, false, inAnHour, std::nullopt), std::nullopt);
    EXPECT_EQ(todos().todos().size(), 1);
    EXPECT_EQ(todo(done)->sourceItemKey, item.id) << "the linking stays";
    EXPECT_EQ(todo(done)->remindAt, std::nullopt);
    runtime.runUntilIdle();
    EXPECT_TRUE(centre().calls().isEmpty());
}

TEST_F(ReminderPathTest, ABulletWithNoSuggestedTextGetsNothing) {
    const BriefingItem item(QStringLiteral("**`` ``**"));
    // Guards the premise: the bold part holds only empty code spans, so no text is left to
    // suggest.
    ASSERT_TRUE(item.suggestedTodoText().isEmpty());
    EXPECT_EQ(reminders::setItemReminder(todos(), item, false, inAnHour, std::nullopt), std::nullopt);
    EXPECT_TRUE(todos().todos().isEmpty());
    runtime.runUntilIdle();
    EXPECT_TRUE(centre().calls().isEmpty());
}

TEST_F(ReminderPathTest, TheTodoIsStoredBeforePermissionIsAskedAndTheRequestAddedAfter) {
    todos().add(QStringLiteral("Water the plants"));
    const QUuid id = todos().todos()[0].id;
    reminders::apply(todos(), id, QStringLiteral("Water the plants"), inAnHour, QStringLiteral("daily"));
    EXPECT_EQ(todo(id)->remindAt, inAnHour);
    EXPECT_EQ(todo(id)->remindRepeat, QStringLiteral("daily"));
    // The store already has the reminder, but the permission steps haven't run yet.
    EXPECT_TRUE(centre().pending().isEmpty());
    runtime.runUntilIdle();
    ASSERT_TRUE(centre().isPromptShowing());
    EXPECT_EQ(kinds(centre()), (QList<Kind>{Kind::GetSettings, Kind::RequestAuthorization}));
    // Refused: the request is added all the same.
    centre().answerPrompt(false);
    runtime.runUntilIdle();
    // Remove comes before Add, which clears an older request under the same identifier.
    EXPECT_EQ(kinds(centre()), (QList<Kind>{Kind::GetSettings, Kind::RequestAuthorization, Kind::Remove, Kind::Add}));
    EXPECT_EQ(centre().pendingIdentifiers(), QStringList{ReminderScheduler::todoIdentifier(id)});
    EXPECT_TRUE(centre().pending()[0].trigger.repeats);
}

// A preset passes no rule, and that overwrites the stored "weekly" instead of leaving it in place.
TEST_F(ReminderPathTest, APresetMakesARepeatingReminderOneOff) {
    centre().status = platform::AuthorizationStatus::Authorized;
    todos().add(QStringLiteral("Stretch"));
    const QUuid id = todos().todos()[0].id;
    reminders::apply(todos(), id, QStringLiteral("Stretch"), inAnHour, QStringLiteral("weekly"));
    const auto preset = reminders::presetDate(reminders::inThreeHours, runtime.now());
    reminders::apply(todos(), id, QStringLiteral("Stretch"), *preset, std::nullopt);
    // Both reminders were applied before this first drain, and still only the newer one may end up
    // pending.
    runtime.runUntilIdle();
    EXPECT_EQ(todo(id)->remindAt, preset);
    EXPECT_EQ(todo(id)->remindRepeat, std::nullopt);
    ASSERT_EQ(centre().pending().size(), 1);
    EXPECT_FALSE(centre().pending()[0].trigger.repeats);
}

TEST_F(ReminderPathTest, ClearingRemovesTheRequestAndBothFields) {
    centre().status = platform::AuthorizationStatus::Authorized;
    todos().add(QStringLiteral("Stretch"));
    const QUuid id = todos().todos()[0].id;
    reminders::apply(todos(), id, QStringLiteral("Stretch"), inAnHour, QStringLiteral("monthly"));
    // Drained first so that a request really exists; otherwise the empty list after clearing would
    // prove nothing.
    runtime.runUntilIdle();
    ASSERT_EQ(centre().pending().size(), 1);
    reminders::clearReminder(todos(), id);
    runtime.runUntilIdle();
    EXPECT_TRUE(centre().pending().isEmpty());
    EXPECT_EQ(todo(id)->remindAt, std::nullopt);
    EXPECT_EQ(todo(id)->remindRepeat, std::nullopt);
}
