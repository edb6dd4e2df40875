/*
 * Checks the login item functions against a fake service and defaults held in memory. The
 * functions take no service or store as arguments, so the fixture installs both doubles as the
 * shared instances. Tests set the fake's installation, status and failure, call in, and compare
 * the calls it recorded. The first-run path also depends on a stored marker, which must be written
 * before the service is asked.
 */
#include "Solvane/Settings/LoginItem.h"

#include "PlatformCore/Defaults/UserDefaults.h"
#include "Support/Doubles/FakeLoginService.h"
#include "Support/Doubles/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <array>

using namespace morvelle;
using platform::FakeLoginService;
using platform::LoginItemStatus;
using platform::LoginServiceError;

namespace {

// Has to be spelled as in LoginItem, since the tests both plant the marker and read it back under
// this key.
const QString kAttempted = QStringLiteral("didAttemptLoginItemRegistration");

class LoginItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UserDefaults::setStandard(&defaults);
        platform::LoginService::setShared(&service);
    }
    // Takes the shared pointers back before the fixture's members are destroyed; otherwise they
    // would dangle into the next test.
    void TearDown() override {
        platform::LoginService::setShared(nullptr);
        platform::UserDefaults::setStandard(nullptr);
    }

    platform::InMemoryUserDefaults defaults;
    FakeLoginService service;
};

}  // namespace

TEST_F(LoginItemTest, IsEnabledOnlyForAnInstalledProgramWhoseStatusIsEnabled) {
    struct Case {
        bool installed;
        LoginItemStatus status;
        bool enabled;
    };
    const std::array<Case, 6> cases{{
        {true, LoginItemStatus::Enabled, true},
        {true, LoginItemStatus::NotRegistered, false},
        {true, LoginItemStatus::RequiresApproval, false},
        {true, LoginItemStatus::NotFound, false},
        {false, LoginItemStatus::Enabled, false},
        {false, LoginItemStatus::NotRegistered, false},
    }};
    for (const Case& c : cases) {
        service.installed = c.installed;
        service.currentStatus = c.status;
        EXPECT_EQ(LoginItem::isEnabled(), c.enabled) << c.installed << " " << int(c.status);
    }
    // Reading the state must not register or unregister anything.
    EXPECT_TRUE(service.calls.isEmpty());
}

TEST_F(LoginItemTest, SetRegistersOrUnregistersAndHandsBackTheRefusal) {
    EXPECT_EQ(LoginItem::set(true), std::nullopt);
    EXPECT_TRUE(LoginItem::isEnabled());
    EXPECT_EQ(LoginItem::set(false), std::nullopt);
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_EQ(service.calls, (QStringList{"register", "unregister"}));

    service.failure = LoginServiceError{QStringLiteral("Could not write the entry: Read-only file system")};
    // The refusal comes back unchanged, and the state stays off as the unregister above left it.
    EXPECT_EQ(LoginItem::set(true), service.failure);
    EXPECT_FALSE(LoginItem::isEnabled());
}

TEST_F(LoginItemTest, OutsideAnInstallationNothingIsAskedOfTheService) {
    service.installed = false;
    // Armed so that a call to the service would come back as an error; the empty results below
    // then show that none was made.
    service.failure = LoginServiceError{QStringLiteral("would fail")};
    EXPECT_EQ(LoginItem::set(true), std::nullopt);
    EXPECT_EQ(LoginItem::set(false), std::nullopt);
    LoginItem::registerOnFirstRun();
    EXPECT_TRUE(service.calls.isEmpty());
    // The marker stays unwritten, so a later run from an installed copy still counts as the first
    // and registers.
    EXPECT_FALSE(defaults.hasStoredValue(kAttempted));
}

TEST_F(LoginItemTest, FirstRunRegistersOnceAndMarksTheAttemptFirst) {
    struct Case {
        const char* what;
        std::optional<QVariant> stored;
        bool failing;
        QStringList calls;
    };
    // Only a stored true holds the attempt back; a stored false is treated like a missing key. A
    // refusal uses up the attempt just as success does.
    const std::array<Case, 5> cases{{
        {"fresh installation", std::nullopt, false, {"register"}},
        {"stored false", QVariant(false), false, {"register"}},
        {"refused", std::nullopt, true, {"register"}},
        {"already attempted", QVariant(true), false, {}},
        {"already attempted, refused then", QVariant(true), true, {}},
    }};
    // Three states are needed: empty means the service was not called, while false or true tells
    // whether the marker was set at the moment of the call. Looking afterwards could not show the
    // order.
    std::optional<bool> markedWhenRegistering;
    service.onCall = [&](const QString&) { markedWhenRegistering = defaults.boolValue(kAttempted); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        markedWhenRegistering.reset();
        service.calls.clear();
        // Service and defaults are shared by the rows, so each starts by undoing what the one
        // before left behind.
        service.currentStatus = LoginItemStatus::NotRegistered;
        service.failure = c.failing ? std::optional(LoginServiceError{QStringLiteral("refused")}) : std::nullopt;
        if (c.stored) {
            defaults.setValue(kAttempted, *c.stored);
        } else {
            defaults.remove(kAttempted);
        }
        LoginItem::registerOnFirstRun();
        EXPECT_EQ(service.calls, c.calls);
        if (!c.calls.isEmpty()) {
            EXPECT_EQ(markedWhenRegistering, true);
        }
        EXPECT_EQ(defaults.boolValue(kAttempted), true);
        // On only where registering was asked for and not refused. A row already attempted stays
        // off even though nothing fails.
        EXPECT_EQ(LoginItem::isEnabled(), !c.calls.isEmpty() && !c.failing);
    }
    // A refused first attempt is not tried again at the next launch.
    service.calls.clear();
    // Runs on what the last row left: the marker set and the service still refusing.
    LoginItem::registerOnFirstRun();
    EXPECT_TRUE(service.calls.isEmpty());
}
