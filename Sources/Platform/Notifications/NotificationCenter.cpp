/*
 * Keeps one process-wide centre: the installed one when there is one, otherwise a desktop centre
 * built on first use and kept from then on. Requests are shown as the delegate decides, or as a
 * banner with sound when there is none.
 */
#include "Platform/Notifications/NotificationCenter.h"

#include "Platform/Notifications/LinuxNotificationCenter.h"

#include <QCoreApplication>

#include <atomic>

namespace morvelle::platform {

namespace {
std::atomic<NotificationCenter*> g_current{nullptr};
std::atomic<quint64> g_nextSerial{1};
}  // namespace

NotificationCenter::NotificationCenter(QObject* parent) : QObject(parent), m_serial(g_nextSerial++) {}

NotificationCenter::~NotificationCenter() {
    NotificationCenter* self = this;
    // Clears the pointer only while it still holds this centre, so destroying an old one leaves
    // its successor current.
    g_current.compare_exchange_strong(self, nullptr);
}

int NotificationCenter::presentationOptions(const NotificationRequest& request) const {
    if (m_delegate) return m_delegate->willPresent(request);
    return PresentationBanner | PresentationSound;
}

NotificationCenter& NotificationCenter::current() {
    if (NotificationCenter* c = g_current.load()) return *c;
    // Lives as long as the application object.
    static NotificationCenter* linuxCentre = new LinuxNotificationCenter(QCoreApplication::instance());
    return *linuxCentre;
}

void NotificationCenter::setCurrent(NotificationCenter* centre) {
    g_current.store(centre);
}

}  // namespace morvelle::platform
