/*
 * Resolves the XDG base folders from the environment, with fallbacks under the home folder or, for
 * the config search list, /etc/xdg.
 */
#include "PlatformCore/FileSystem/XdgPaths.h"

#include <QDir>

namespace morvelle::platform::xdg {

namespace {
// A relative path in an XDG variable is invalid and must be ignored.
QString fromEnv(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return fallback;
}
}  // namespace

QString home() {
    return QDir::homePath();
}
QString configHome() {
    return fromEnv("XDG_CONFIG_HOME", home() + QStringLiteral("/.config"));
}
QString dataHome() {
    return fromEnv("XDG_DATA_HOME", home() + QStringLiteral("/.local/share"));
}
QString cacheHome() {
    return fromEnv("XDG_CACHE_HOME", home() + QStringLiteral("/.cache"));
}
QString stateHome() {
    return fromEnv("XDG_STATE_HOME", home() + QStringLiteral("/.local/state"));
}
// The fallback is empty, so a relative value gives an empty string just as an unset one does;
// check for that before building a path on it.
QString runtimeDir() {
    return fromEnv("XDG_RUNTIME_DIR", QString());
}

QStringList configDirs() {
    QStringList out;
    // For example "/a/:rel::/b" gives /a and /b, while a list with no absolute entry counts as
    // unset.
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir)) out.append(QDir::cleanPath(dir));
    }
    if (out.isEmpty()) out.append(QStringLiteral("/etc/xdg"));
    return out;
}

}  // namespace morvelle::platform::xdg
