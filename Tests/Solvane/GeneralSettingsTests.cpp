/*
 * Exercises the general settings page over a world of doubles: stored defaults, a calendar store,
 * a hotkey registry and a login service. Tests prepare the stored state first and build the page
 * afterwards, because the page takes its starting values at construction. They then flip switches
 * and look both at the page and at what reached the doubles. Changes of calendar access need the
 * runtime drained before the result is read, while the hotkey and login switches act at once.
 */
#include "Solvane/Settings/GeneralSettings.h"
#include "Support/QtPrinters.h"
#include "Support/SettingsWorld.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using platform::LoginItemStatus;
using platform::LoginServiceError;

namespace {

// Holds one world per test. Pages are built on demand, and several can be built over the same
// stored state.
struct GeneralSettingsTest : ::testing::Test {
    // Call it after preparing the stores, since values such as the calendar ids are taken when the
    // page is built.
    std::unique_ptr<GeneralSettings> page() {
        return std::make_unique<GeneralSettings>(*world.hotkeyManager, *world.calendar);
    }
    // Reads the titles through the model in row order, so comparing the result also checks the
    // sorting.
    QStringList titles(TodoCalendarList& list) const {
        QStringList out;
        for (int row = 0; row < list.rowCount(); ++row)
            out.append(list.data(list.index(row), TodoCalendarList::TitleRole).toString());
        return out;
    }
    QVariant stored(const QString& key) const { return world.defaults.stored().value(key); }

    test::SettingsWorld world;
    // Bound to a member of world, so world has to stay declared above it.
    ManualRuntime& runtime = world.runtime;
};

}  // namespace

TEST_F(GeneralSettingsTest, SwitchesReadTheirSettingsAbsentOrNotABoolAsOn) {
    struct Case {
        const char* what;
        QVariant stored;  // invalid: absent
        bool on;
    };
    // Only a real bool false turns a switch off. The text "false" and the number 0.0 are not
    // bools, so they count as on, just like a missing key.
    const std::array<Case, 5> cases{{
        {"absent", QVariant(), true},
        {"false", false, false},
        {"true", true, true},
        {"the text false", QStringLiteral("false"), true},
        {"the number 0", 0.0, true},
    }};
    for (const Case& c : cases) {
        for (const QString& key : {QStringLiteral("quickCaptureEnabled"), QStringLiteral("calendarTodosEnabled")}) {
            // The world is shared by the rows, so an absent value has to be made by removing the
            // key.
            if (c.stored.isValid())
                world.defaults.setValue(key, c.stored);
            else
                world.defaults.remove(key);
        }
        const auto general = page();
        EXPECT_EQ(general->quickCapture(), c.on) << c.what;
        EXPECT_EQ(general->calendarTodos(), c.on) << c.what;
    }
}

TEST_F(GeneralSettingsTest, TodoCalendarsAreTheStoredTextListTakenOnceAtConstruction) {
    struct Case {
        const char* what;
        QVariant stored;
        QSet<QString> ids;
    };
    // A list counts only if all its entries are texts: with "a" and 1.0 the result is empty, not
    // just "a". A lone text is not taken as a list of one.
    const std::array<Case, 5> cases{{
        {"absent", QVariant(), {}},
        {"two ids", QStringList{"b", "a"}, {"a", "b"}},
        {"empty list", QStringList{}, {}},
        {"not all texts", QVariantList{QStringLiteral("a"), 1.0}, {}},
        {"a text", QStringLiteral("a"), {}},
    }};
    for (const Case& c : cases) {
        if (c.stored.isValid())
            world.defaults.setValue(QStringLiteral("todoCalendarIDs"), c.stored);
        else
            world.defaults.remove(QStringLiteral("todoCalendarIDs"));
        const auto general = page();
        EXPECT_EQ(general->todoCalendarIDs(), c.ids) << c.what;
        // Changes the store behind the page. The page keeps the set it was built with, and the
        // next row overwrites or removes this value.
        world.defaults.setValue(QStringLiteral("todoCalendarIDs"), QStringList{"later"});
        EXPECT_EQ(general->todoCalendarIDs(), c.ids) << c.what << ": read again";
    }
}

TEST_F(GeneralSettingsTest, TickingWritesTheWholeSetSortedKeepingStaleIdsAndAnEmptyList) {
    world.calendarStore.storedCalendars = {{"w", "Work"}, {"h", "Home"}};
    // Neither id belongs to a calendar in the store. Ticking must carry them along: adding w to
    // these two writes b-gone, w, zeta-gone.
    world.defaults.setValue(QStringLiteral("todoCalendarIDs"), QStringList{"zeta-gone", "b-gone"});
    const auto general = page();

    general->setTodoCalendar(QStringLiteral("w"), true);
    EXPECT_EQ(stored(QStringLiteral("todoCalendarIDs")).toStringList(), (QStringList{"b-gone", "w", "zeta-gone"}));
    general->setTodoCalendar(QStringLiteral("h"), true);
    EXPECT_EQ(stored(QStringLiteral("todoCalendarIDs")).toStringList(), (QStringList{"b-gone", "h", "w", "zeta-gone"}));
    TodoCalendarList& list = *general->calendars();
    // Home is row 0 although the store lists Work first, because rows go by title.
    EXPECT_TRUE(list.data(list.index(0), TodoCalendarList::CheckedRole).toBool()) << "Home";

    // Unticking the last one leaves an empty list under the key, not a removed key.
    world.defaults.setValue(QStringLiteral("todoCalendarIDs"), QStringList{});
    // A second page is needed: the first still holds h, w and the two stale ids, and would write
    // them all back.
    const auto fresh = page();
    fresh->setTodoCalendar(QStringLiteral("w"), true);
    fresh->setTodoCalendar(QStringLiteral("w"), false);
    // Presence is asserted separately, so that the empty list compared next is known to come from
    // a stored key.
    ASSERT_TRUE(world.defaults.hasStoredValue(QStringLiteral("todoCalendarIDs")));
    EXPECT_EQ(world.defaults.stringListValue(QStringLiteral("todoCalendarIDs")), QStringList{});

    // The key is written on every set, also when nothing changed.
    int writes = 0;
    QObject::connect(&world.defaults, &platform::UserDefaults::changed, [&](const QString& key) {
        if (key == QStringLiteral("todoCalendarIDs")) ++writes;
    });
    // w is already unticked here, so the set stays as it is and the one write counted comes from
    // the call itself.
    fresh->setTodoCalendar(QStringLiteral("w"), false);
    EXPECT_EQ(writes, 1);
}

TEST_F(GeneralSettingsTest, CalendarListIsSortedByTitleAndShownOnlyWithCalendarTasksAndAccess) {
    // Sorting ignores case: by character code Beta and Work would come before alpha. The two
    // titles that differ only in case are expected in store order, 1 before 3.
    world.calendarStore.storedCalendars = {{"1", "work"}, {"2", "Beta"}, {"3", "Work"}, {"4", "alpha"}};
    const auto general = page();
    EXPECT_EQ(titles(*general->calendars()), (QStringList{"alpha", "Beta", "work", "Work"}));
    EXPECT_TRUE(general->showsCalendars());

    general->setTodoCalendar(QStringLiteral("2"), true);
    // Switching calendar tasks off hides the rows but must leave the ticked ids stored, so
    // switching on again loses nothing.
    general->setCalendarTodos(false);
    EXPECT_EQ(stored(QStringLiteral("calendarTodosEnabled")), false);
    EXPECT_FALSE(general->showsCalendars());
    EXPECT_EQ(stored(QStringLiteral("todoCalendarIDs")).toStringList(), QStringList{"2"}) << "the ids stay";
    general->setCalendarTodos(true);
    EXPECT_TRUE(general->showsCalendars());

    // Without calendar access there is no list, and the rows go.
    world.calendarStore.status = platform::CalendarAuthorizationStatus::Denied;
    // A new status on the fake is not enough. Access is asked for again and the queue drained
    // before the page is checked.
    world.calendar->ensureAccess();
    runtime.runUntilIdle();
    EXPECT_EQ(general->calendars()->count(), 0);
    EXPECT_FALSE(general->showsCalendars());

    // A calendar added elsewhere shows at the next change of the store.
    world.calendarStore.status = platform::CalendarAuthorizationStatus::FullAccess;
    world.calendar->ensureAccess();
    runtime.runUntilIdle();
    world.calendarStore.storedCalendars.append(platform::EventCalendar{"5", "Todos"});
    // Appending to the fake is silent; this signal refreshes the list, and the titles are read
    // without draining the queue.
    world.calendarStore.emitChanged();
    EXPECT_TRUE(titles(*general->calendars()).contains(QStringLiteral("Todos")));
}

TEST_F(GeneralSettingsTest, QuickCaptureSwitchStoresThenUnregistersAndRegistersAtOnce) {
    const auto general = page();
    // A registration exists before the switch is touched, so the 0 and 1 that follow are real
    // changes and not starting values.
    ASSERT_EQ(world.hotkeys.registered, 1);
    general->setQuickCapture(false);
    EXPECT_EQ(stored(QStringLiteral("quickCaptureEnabled")), false);
    EXPECT_EQ(world.hotkeys.registered, 0);
    EXPECT_FALSE(world.hotkeyManager->isRegistered());
    general->setQuickCapture(true);
    EXPECT_EQ(world.hotkeys.registered, 1);
    EXPECT_EQ(world.hotkeys.registrations.back().keyCode, 49u);
    EXPECT_EQ(world.hotkeys.registrations.back().modifiers, 0x1000u);

    // Another program holding Control-Space: nothing shows, the switch stays on.
    world.hotkeys.heldByAnotherProgram = true;
    // The switch is on already. Setting it again gives up the registration held so far and tries
    // anew, which now fails, so the count drops from 1 to 0 while the setting stays on.
    general->setQuickCapture(true);
    EXPECT_TRUE(general->quickCapture());
    EXPECT_EQ(world.hotkeys.registered, 0);
}

TEST_F(GeneralSettingsTest, LaunchAtLoginStartsFromTheServiceAndCallsItOncePerFlip) {
    world.login.currentStatus = LoginItemStatus::Enabled;
    auto general = page();
    EXPECT_TRUE(general->launchAtLogin());
    EXPECT_TRUE(general->launchAtLoginAvailable());
    general->setLaunchAtLogin(false);
    EXPECT_FALSE(general->launchAtLogin());
    EXPECT_EQ(world.login.calls, QStringList{"unregister"});
    EXPECT_TRUE(general->loginItemError().isEmpty());

    world.login.currentStatus = LoginItemStatus::RequiresApproval;
    EXPECT_FALSE(page()->launchAtLogin()) << "requires approval counts as off";
}

TEST_F(GeneralSettingsTest, RefusalPutsTheSwitchOnTheServicesStateAndKeepsItsWords) {
    struct Case {
        const char* what;
        LoginItemStatus before;
        bool flipTo;
        LoginItemStatus afterRefusal;  // what the service reports once it refused
        bool shown;
    };
    // The third row tells reading the service from undoing the flip: the switch was off and
    // registering is refused, but the service reports enabled. Undoing would show off; the
    // expected state is on.
    const std::array<Case, 3> cases{{
        {"register refused", LoginItemStatus::NotRegistered, true, LoginItemStatus::NotRegistered, false},
        {"unregister refused", LoginItemStatus::Enabled, false, LoginItemStatus::Enabled, true},
        {"refused, but it is on", LoginItemStatus::NotRegistered, true, LoginItemStatus::Enabled, true},
    }};
    for (const Case& c : cases) {
        world.login.currentStatus = c.before;
        world.login.calls.clear();
        world.login.failure = LoginServiceError{QStringLiteral("The operation couldn’t be completed.")};
        // Changes the status during the call, so whatever the page reads after the refusal is the
        // row's afterRefusal. It captures c by reference and must be cleared before a call made
        // after the loop.
        world.login.onCall = [&](const QString&) { world.login.currentStatus = c.afterRefusal; };
        const auto general = page();
        // Counted because the signal is due even when the value ends where it began, as in the
        // first row, off to off. Without it a control that has already flipped itself would keep
        // showing the wrong state.
        int changes = 0;
        QObject::connect(general.get(), &GeneralSettings::launchAtLoginChanged, [&] { ++changes; });

        general->setLaunchAtLogin(c.flipTo);
        EXPECT_EQ(general->launchAtLogin(), c.shown) << c.what;
        EXPECT_EQ(world.login.calls.size(), 1) << c.what << ": the service is asked once, never to undo";
        EXPECT_EQ(general->loginItemError(), QStringLiteral("The operation couldn’t be completed.")) << c.what;
        EXPECT_GE(changes, 1) << c.what << ": the switch is told to show the state";
    }

    // The next flip that succeeds clears the line.
    world.login.onCall = nullptr;
    world.login.failure.reset();
    world.login.currentStatus = LoginItemStatus::NotRegistered;
    const auto general = page();
    // Set after the page is built, so the refusal belongs to the flip and not to construction.
    world.login.failure = LoginServiceError{QStringLiteral("denied")};
    general->setLaunchAtLogin(true);
    EXPECT_EQ(general->loginItemError(), QStringLiteral("denied"));
    world.login.failure.reset();
    general->setLaunchAtLogin(true);
    EXPECT_TRUE(general->launchAtLogin());
    EXPECT_TRUE(general->loginItemError().isEmpty());
}

TEST_F(GeneralSettingsTest, OutsideAnInstalledCopyLaunchAtLoginIsOffAndAsksNothing) {
    world.login.installed = false;
    // Enabled on purpose: the switch must show off because the copy is not installed, whatever the
    // service reports.
    world.login.currentStatus = LoginItemStatus::Enabled;
    const auto general = page();
    EXPECT_FALSE(general->launchAtLoginAvailable());
    EXPECT_FALSE(general->launchAtLogin());
    general->setLaunchAtLogin(true);
    EXPECT_TRUE(world.login.calls.isEmpty());
    EXPECT_TRUE(general->loginItemError().isEmpty());
}
