#pragma once

#include "Platform/Login/LoginService.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <optional>

namespace morvelle::platform {

// Launch at login through XDG autostart: an entry "quenlo.morvelle.desktop" in
// $XDG_CONFIG_HOME/autostart. The entry of that name in the most important folder decides
// ($XDG_CONFIG_HOME, then each of $XDG_CONFIG_DIRS), so turning off over a system entry writes a
// masking entry (Hidden=true) instead of removing ours.
class XdgAutostartLoginService final : public LoginService {
public:
    // The program started at login, and where an installation puts it.
    struct Installation {
        QString programPath;
        QString binDir;   // relative to the prefix, or absolute
        QString dataDir;  // likewise; holds applications/quenlo.morvelle.desktop
        // The running executable and the configured install folders.
        static Installation ofThisProcess();
    };
    struct Folders {
        QString configHome;
        QStringList configDirs;  // most important first
        static Folders fromEnvironment();
    };

    // This process; the XDG folders are read at every call.
    XdgAutostartLoginService();
    XdgAutostartLoginService(Installation installation, std::optional<Folders> folders);

    // The executable sits in the installation's binary folder and the installed application entry
    // is beside it under the data folder. A build-tree run has neither.
    bool isInstalledProgram() const override;
    // Enabled: the deciding entry is a valid application entry that starts this program and is
    // neither hidden nor disabled. Everything else (none, broken, hidden, disabled, another
    // program) is not registered.
    LoginItemStatus status() const override;
    std::optional<LoginServiceError> registerApp() override;
    std::optional<LoginServiceError> unregisterApp() override;

    static const QString entryFileName;
    QString userEntryPath() const;

    // The Exec value that starts `program` with no arguments, escaped for the entry file (through
    // env when the path holds "%"); absent for a path no entry can hold ("=", line breaks, other
    // control characters).
    static std::optional<QString> execValue(const QString& program);
    // The arguments an Exec value (as it stands in the file) starts; absent when malformed.
    static std::optional<QStringList> execArguments(const QString& value);
    // The keys of the [Desktop Entry] group, values as written; absent unless the bytes are a
    // well-formed entry file (UTF-8, that group first, only comments, groups and key=value lines).
    static std::optional<QHash<QString, QString>> desktopEntryKeys(const QByteArray& bytes);

private:
    Folders folders() const;
    bool startsThisProgram(const QString& execValue) const;

    Installation m_installation;
    std::optional<Folders> m_folders;
};

}  // namespace morvelle::platform
