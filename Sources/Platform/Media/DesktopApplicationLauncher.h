#pragma once

#include "Platform/Media/ApplicationLauncher.h"

#include <QStringList>

namespace morvelle::platform {

// Applications are desktop entries in the XDG data folders; opening one runs its Exec line
// (a single-instance application such as Spotify then raises its running window).
class DesktopApplicationLauncher final : public ApplicationLauncher {
public:
    std::optional<QString> applicationLocation(const QString& bundleIdentifier) const override;
    void openApplication(const QString& location, bool activates) override;

    // The desktop-entry file names that stand for a bundle identifier.
    static QStringList desktopEntryNames(const QString& bundleIdentifier);
    // The program and arguments of an Exec value, field codes dropped; absent when malformed.
    static std::optional<QStringList> parseExec(const QString& exec);
    // The Exec value of the [Desktop Entry] group of a desktop file's text.
    static std::optional<QString> execOfDesktopEntry(const QString& text);
};

}  // namespace morvelle::platform
