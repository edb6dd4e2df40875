/*
 * Tests the notification centre against a fake desktop server in the same process but on its own
 * bus connection. Virtual time in ManualRuntime makes a reminder due, the centre calls Notify over
 * the session bus, and an ActionInvoked signal comes back to the delegate as a response. Bus
 * traffic needs real event processing, so the tests first advance the runtime and then poll with
 * waitFor. One further test gives the centre a connection that was never opened.
 */
#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Platform/Notifications/LinuxUserNotificationCenter.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDeadlineTimer>

#include <functional>
#include <optional>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

Instant utc(const char* iso) {
    return fromQDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// A notification server of the desktop, as small as the tests need.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The fields follow the parameter order of Notify, which fills them by position.
    struct Received {
        QString appName;
        uint replacesId;
        QString appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };
    // Read when GetCapabilities is served, which takes event processing, so a test can still
    // change it after SetUp.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
    QList<Received> received;
    // The first notification gets 41, so a client has to use the returned id and cannot pass by
    // counting from one.
    uint lastId = 40;

public slots:
    // Slot names and parameter types make up the exported D-Bus methods, so renaming a slot or
    // changing a type breaks the match with a client's call.
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout) {
        received.append({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout});
        return ++lastId;
    }
    void CloseNotification(uint) {}
};

struct RecordingDelegate final : UserNotificationCenterDelegate {
    int options = PresentationBanner | PresentationSound;
    QList<NotificationResponse> responses;
    int willPresent(const NotificationRequest&) override { return options; }
    void didReceive(const NotificationResponse& response) override { responses.append(response); }
};

// Polls while running this thread's events, which deliver the calls to the fake server's slots.
// The condition is tested before the deadline, so one that already holds returns true without
// running an event. A condition that stays false turns this into a plain drain for the given time.
bool waitFor(const std::function<bool()>& condition, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// hour and minute are Berlin wall time on the fixture's day: 8 and 30 come due 1800 s after its
// start. The joinURL is there to be found again in the response.
NotificationRequest reminderAt(const QString& identifier, int hour, int minute, const QString& body) {
    return NotificationRequest{identifier,
                               {QStringLiteral("Standup"),
                                body,
                                true,
                                {{QStringLiteral("joinURL"), QStringLiteral("https://meet.google.com/abc-defg-hij")}}},
                               {{.year = 2025, .month = 6, .day = 3, .hour = hour, .minute = minute}, false}};
}

// Berlin, 2025-06-03 08:00 local.
class NotificationBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip leaves SetUp early, but TearDown still runs, so both optionals may be empty
        // there.
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
        // A connection of its own gives the server a unique bus name different from the centre's.
        server.emplace(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kServerConnection));
        // Bus tests of other test processes take turns on the name; a real notification server
        // of a desktop session keeps it, and the tests skip.
        const QString name = QLatin1String(LinuxUserNotificationCenter::kService);
        // Queueing can return before the name is ours, so ownership is settled by the poll below,
        // which compares the owner with this connection's unique name.
        server->interface()->registerService(name, QDBusConnectionInterface::QueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (!waitFor([&] { return server->interface()->serviceOwner(name).value() == server->baseService(); }, 3000))
            GTEST_SKIP() << "another notification server runs on this session bus";
        server->registerObject(QLatin1String(LinuxUserNotificationCenter::kPath), &fakeServer,
                               QDBusConnection::ExportAllSlots);
        centre.emplace(path, QDBusConnection::sessionBus(), runtime);
        centre->setDelegate(&delegate);
    }
    void TearDown() override {
        // The centre goes first, while the server it talks to is still registered.
        centre.reset();
        if (server) {
            server->unregisterObject(QLatin1String(LinuxUserNotificationCenter::kPath));
            server->unregisterService(QLatin1String(LinuxUserNotificationCenter::kService));
            // A bus connection closes when its last QDBusConnection handle is gone, so the copy
            // held here is dropped as well as the named entry.
            server.reset();
            QDBusConnection::disconnectFromBus(kServerConnection);
        }
    }
    // Path, interface and member are the same whoever sends the signal; from decides the sender's
    // unique name, which is what tells a real tap from a forged one.
    void emitAction(uint id, const QString& key, QDBusConnection& from) {
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(LinuxUserNotificationCenter::kPath),
                                                         QLatin1String(LinuxUserNotificationCenter::kInterface),
                                                         QStringLiteral("ActionInvoked"));
        signal << id << key;
        from.send(signal);
    }

    const QString kServerConnection = QStringLiteral("morvelle-fake-notification-server");
    dates::ScopedTimeZone zone{QStringLiteral("Europe/Berlin")};
    ManualRuntime runtime{utc("2025-06-03T06:00:00Z")};
    QString path = test::makeTempFolder(QStringLiteral("bus")) + QStringLiteral("/pending.json");
    FakeNotificationServer fakeServer;
    RecordingDelegate delegate;
    std::optional<QDBusConnection> server;
    std::optional<LinuxUserNotificationCenter> centre;
};

TEST_F(NotificationBusTest, ReminderReachesTheServerAndItsTapComesBack) {
    centre->add(reminderAt(QStringLiteral("meeting-A"), 8, 30, QStringLiteral("Lunch & <b>talk</b>")));
    runtime.advance(1799);
    runtime.advance(1);
    ASSERT_TRUE(waitFor([&] { return fakeServer.received.size() == 1; }));
    const auto& n = fakeServer.received[0];
    EXPECT_EQ(n.appName, QStringLiteral("Morvelle"));
    EXPECT_EQ(n.replacesId, 0u);
    EXPECT_EQ(n.summary, QStringLiteral("Standup"));
    EXPECT_EQ(n.body, QStringLiteral("Lunch &amp; &lt;b&gt;talk&lt;/b&gt;"));
    // Actions are a flat list of key and label pairs, so one action takes two entries.
    ASSERT_GE(n.actions.size(), 2);
    EXPECT_EQ(n.actions[0], QStringLiteral("default"));
    EXPECT_EQ(n.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    EXPECT_EQ(n.expireTimeout, -1);

    // Another action key is no tap.
    emitAction(fakeServer.lastId, QStringLiteral("snooze"), *server);
    emitAction(fakeServer.lastId, QStringLiteral("default"), *server);
    ASSERT_TRUE(waitFor([&] { return !delegate.responses.isEmpty(); }));
    ASSERT_EQ(delegate.responses.size(), 1);
    EXPECT_EQ(delegate.responses[0].identifier, QStringLiteral("meeting-A"));
    EXPECT_EQ(delegate.responses[0].actionIdentifier, QStringLiteral("default"));
    EXPECT_EQ(delegate.responses[0].userInfo.value(QStringLiteral("joinURL")).toString(),
              QStringLiteral("https://meet.google.com/abc-defg-hij"));

    // A connection that does not own the service name cannot fake a tap. The round trips make
    // sure its signal would have arrived by now.
    QDBusConnection forger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("forger"));
    emitAction(fakeServer.lastId, QStringLiteral("default"), forger);
    // This call blocks until the bus has answered, by which time the bus has also taken in the
    // signal sent before it. The next call does the same for the receiving connection, and the
    // short wait then delivers what is queued.
    forger.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    waitFor([] { return false; }, 50);
    EXPECT_EQ(delegate.responses.size(), 1);
    QDBusConnection::disconnectFromBus(QStringLiteral("forger"));
}

TEST_F(NotificationBusTest, BodyStaysPlainWithoutMarkupAndPresentationDecides) {
    fakeServer.capabilities = {QStringLiteral("actions"), QStringLiteral("body")};
    delegate.options = 0;
    centre->add(reminderAt(QStringLiteral("todo-1"), 8, 10, QStringLiteral("hidden")));
    centre->add(reminderAt(QStringLiteral("todo-2"), 8, 20, QStringLiteral("Fish & <chips>")));
    runtime.advance(600);
    // Changed between the two steps: the first 600 s reach 08:10 with presentation off, the next
    // 600 s reach 08:20 with a banner but no sound.
    delegate.options = PresentationBanner;
    runtime.advance(600);
    ASSERT_TRUE(waitFor([&] { return !fakeServer.received.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(fakeServer.received.size(), 1);
    EXPECT_EQ(fakeServer.received[0].body, QStringLiteral("Fish & <chips>"));
    // The request itself asks for sound, so the hint must come from the delegate's choice.
    EXPECT_TRUE(fakeServer.received[0].hints.value(QStringLiteral("suppress-sound")).toBool());
}

TEST(LinuxUserNotificationCenter, WithoutABusNothingIsShownAndNothingBreaks) {
    dates::ScopedTimeZone zone(QStringLiteral("Europe/Berlin"));
    ManualRuntime runtime(utc("2025-06-03T06:00:00Z"));
    LinuxUserNotificationCenter centre(test::makeTempFolder(QStringLiteral("nobus")) + QStringLiteral("/pending.json"),
                                       QDBusConnection(QStringLiteral("no-such-connection")), runtime);
    std::optional<AuthorizationStatus> status;
    centre.getNotificationSettings([&](NotificationSettings s) { status = s.authorizationStatus; });
    std::optional<bool> granted;
    centre.requestAuthorization(AuthorizationAlert | AuthorizationSound, [&](bool g) { granted = g; });
    centre.add(reminderAt(QStringLiteral("todo-1"), 8, 10, QStringLiteral("x")));
    // Reaches 08:10, when the reminder comes due with no server to show it.
    runtime.advance(600);
    EXPECT_EQ(status, AuthorizationStatus::Authorized);
    EXPECT_EQ(granted, true);
    // Starts with one element, so an empty list at the end proves that the callback ran.
    QList<NotificationRequest> pending{NotificationRequest{}};
    centre.getPendingNotificationRequests([&](QList<NotificationRequest> p) { pending = p; });
    runtime.runUntilIdle();
    EXPECT_TRUE(pending.isEmpty());
}

}  // namespace

#include "LinuxUserNotificationCenterTests.moc"
