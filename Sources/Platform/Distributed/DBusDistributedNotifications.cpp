/*
 * Carries named notifications between processes as session bus signals. Both observe and post
 * split the name the same way, so a posted name reaches the observers of that name. A name that
 * cannot be split is ignored by both.
 */
#include "Platform/Distributed/DistributedNotifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<DistributedNotifications*> g_shared{nullptr};

// Receives one D-Bus signal and calls the handler.
class SignalReceiver final : public QObject {
    Q_OBJECT
public:
    SignalReceiver(std::function<void()> handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

public slots:
    void onSignal() { m_handler(); }

private:
    std::function<void()> m_handler;
};

// Splits at the last dot: "a.b.c" gives "a.b" and "c". Names such as "abc", ".c" and "a.b." are
// refused, and the outputs are then left as they were.
bool split(const QString& name, QString& interface, QString& member) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1) return false;
    interface = name.left(dot);
    member = name.mid(dot + 1);
    return true;
}
}  // namespace

DistributedNotifications& DistributedNotifications::shared() {
    if (DistributedNotifications* d = g_shared.load()) return *d;
    static DBusDistributedNotifications bus;
    return bus;
}

void DistributedNotifications::setShared(DistributedNotifications* center) { g_shared.store(center); }

void DBusDistributedNotifications::observe(const QString& name, std::function<void()> handler) {
    QString interface, member;
    if (!split(name, interface, member)) return;
    // The application owns the receiver, which keeps the handler subscribed until the application
    // object is destroyed.
    auto* receiver = new SignalReceiver(std::move(handler), QCoreApplication::instance());
    // The empty service and path match any sender and any path.
    QDBusConnection::sessionBus().connect(QString(), QString(), interface, member, receiver, SLOT(onSignal()));
}

void DBusDistributedNotifications::post(const QString& name) {
    QString interface, member;
    if (!split(name, interface, member)) return;
    QDBusConnection::sessionBus().send(QDBusMessage::createSignal(QStringLiteral("/"), interface, member));
}

}  // namespace morvelle::platform

#include "DBusDistributedNotifications.moc"
