/*
 * Gives tests a throwaway home folder, small file helpers and ways to let real time pass.
 * isolateUserFolders() has to run first, because testHome() and makeTempFolder() build on the path
 * it stores. The waiting functions run nested event loops on the calling thread, so timers and
 * queued events are handled while a test waits.
 */
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <cctype>
#include <cstdlib>

namespace morvelle::test {

namespace {
QString& homePath() {
    static QString path;
    return path;
}
}  // namespace

void isolateUserFolders() {
    // Static, so the folder lasts until the program exits and is then removed; a second call sets
    // the same paths again.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/morvelle-test-XXXXXX"));
    homePath() = dir.path();
    const QByteArray home = dir.path().toUtf8();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").constData(), 1);
    QDir().mkpath(dir.path() + QStringLiteral("/run"));
    // Private, as the base directory rules ask (Qt warns about anything else).
    QFile::setPermissions(dir.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString testHome() {
    return homePath();
}

QString makeTempFolder(const QString& hint) {
    const QString path = homePath() + QStringLiteral("/") + hint + QStringLiteral("-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events, even with a timeout of 0. The 5 ms timer wakes the loop to test again
    // when no event would.
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void waitUntilStill(const std::function<QList<QPointF>()>& positions, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    QList<QPointF> before = positions();
    while (timer.elapsed() <= timeoutMs) {
        spin(50);
        QList<QPointF> now = positions();
        // The shortest wait is one 50 ms round. Running out of time is not reported, so a caller
        // that needs stillness must check for it.
        if (now == before) return;
        before = std::move(now);
    }
}

void setModificationTime(const QString& path, double unixSeconds) {
    timespec times[2];
    // The fraction is cut off: 12.9 becomes 12. The access time is set to the same value.
    times[0].tv_sec = static_cast<time_t>(unixSeconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

std::string caseName(std::string_view description) {
    std::string name(description);
    // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores in the C locale.
    // Different descriptions can give one name: "a b" and "a-b" both become "a_b".
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

}  // namespace morvelle::test
