#include "Support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>

namespace morvelle::test {

namespace {
QString& homePath() {
    static QString path;
    return path;
}
}  // namespace

void isolateUserFolders() {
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

QString testHome() { return homePath(); }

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

}  // namespace morvelle::test
