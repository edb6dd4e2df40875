/*
 * Hands out the process-wide centre, falling back to a desktop centre built on first use while
 * none is installed, and settles how a notification shows when no delegate answers.
 */
#include "Platform/Notifications/UserNotificationCenter.h"

#include "Platform/Notifications/LinuxUserNotificationCenter.h"

#include <QCoreApplication>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<UserNotificationCenter*> g_current{nullptr};
// Raised atomically for each new centre, so centres created on different threads still get
// different serials.
std::atomic<quint64> g_nextSerial{1};
}  // namespace

UserNotificationCenter::UserNotificationCenter(QObject* parent) : QObject(parent), m_serial(g_nextSerial++) {}

UserNotificationCenter::~UserNotificationCenter() {
    UserNotificationCenter* self = this;
    // The exchange fails when another centre has been installed meanwhile, and that one stays
    // current.
    g_current.compare_exchange_strong(self, nullptr);
}

int UserNotificationCenter::presentationOptions(const NotificationRequest& request) const {
    if (m_delegate) return m_delegate->willPresent(request);
    return PresentationBanner | PresentationSound;
}

UserNotificationCenter& UserNotificationCenter::current() {
    if (UserNotificationCenter* c = g_current.load()) return *c;
    // Lives as long as the application object.
    static UserNotificationCenter* linuxCentre = new LinuxUserNotificationCenter(QCoreApplication::instance());
    return *linuxCentre;
}

void UserNotificationCenter::setCurrent(UserNotificationCenter* centre) {
    g_current.store(centre);
}

}  // namespace morvelle::platform
