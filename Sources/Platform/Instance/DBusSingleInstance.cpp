/*
 * Passes the session bus name from an older process to this one. claim() finds the name's present
 * owner, calls its Quit slot over the bus and polls for it to go, then exports this object and
 * takes the name. In the older process that call arrives in Quit(), which runs onQuitRequested if
 * one is set.
 */
#include "Platform/Instance/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <signal.h>
#include <unistd.h>

namespace morvelle::platform {

DBusSingleInstance::DBusSingleInstance(QObject* parent) : QObject(parent) {}

namespace {
// Signal 0 delivers nothing and only tests the pid. EPERM still means the process exists, under
// another user.
bool processExists(qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

uid_t processUid(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return static_cast<uid_t>(-1);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Uid:")) return static_cast<uid_t>(line.mid(4).trimmed().split('\t').value(0).toUInt());
    return static_cast<uid_t>(-1);
}
}  // namespace

bool DBusSingleInstance::isSameProgram(qint64 pid) {
    if (pid <= 0 || pid == ::getpid()) return false;
    // A status file that cannot be read gives uid -1, which matches no real user, so the answer is
    // no.
    if (processUid(pid) != ::getuid()) return false;
    const QString mine = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString theirs = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath();
    return !mine.isEmpty() && mine == theirs;
}

void DBusSingleInstance::claim(double timeout) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusConnectionInterface* iface = bus.interface();
    const QString service = QString::fromLatin1(kService);
    if (iface && iface->isServiceRegistered(service)) {
        const qint64 pid = iface->servicePid(service).value();
        bus.call(QDBusMessage::createMethodCall(service, QString::fromLatin1(kPath),
                                                QStringLiteral("quenlo.morvelle.Instance"), QStringLiteral("Quit")),
                 QDBus::NoBlock);
        // The Quit call does not wait for a reply, so this loop does the waiting: a timeout of 1.5
        // gives 1500 ms, checked every 20 ms.
        QDeadlineTimer deadline(static_cast<qint64>(timeout * 1000));
        while (!deadline.hasExpired() && processExists(pid) && iface->isServiceRegistered(service))
            QThread::msleep(20);
        if (processExists(pid) && isSameProgram(pid)) ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
    // Exported before the name is taken, so whoever finds the name registered also finds Quit.
    bus.registerObject(QString::fromLatin1(kPath), this, QDBusConnection::ExportScriptableSlots);
    if (iface)
        iface->registerService(service, QDBusConnectionInterface::ReplaceExistingService,
                               QDBusConnectionInterface::AllowReplacement);
}

void DBusSingleInstance::Quit() {
    if (onQuitRequested) onQuitRequested();
}

}  // namespace morvelle::platform
