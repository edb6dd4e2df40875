#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace morvelle::platform {

// Notifications between processes by name ("quenlo.morvelle.expand"). Handlers run on the main
// thread; nothing travels with a notification.
class DistributedNotifications {
public:
    virtual ~DistributedNotifications() = default;
    virtual void observe(const QString& name, std::function<void()> handler) = 0;
    virtual void post(const QString& name) = 0;

    static DistributedNotifications& shared();
    static void setShared(DistributedNotifications* center);
};

// The session bus: a name maps onto a signal whose interface is everything before the last dot
// and whose member is the rest ("quenlo.morvelle" / "expand"), sent from any path.
class DBusDistributedNotifications final : public DistributedNotifications {
public:
    void observe(const QString& name, std::function<void()> handler) override;
    void post(const QString& name) override;
};

}  // namespace morvelle::platform
