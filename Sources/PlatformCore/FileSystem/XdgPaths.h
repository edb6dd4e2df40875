#pragma once

#include <QString>
#include <QStringList>

// XDG base directories, read from the environment at every call.
namespace morvelle::platform::xdg {

QString home();
QString configHome();  // $XDG_CONFIG_HOME or ~/.config
QString dataHome();    // $XDG_DATA_HOME or ~/.local/share
QString cacheHome();   // $XDG_CACHE_HOME or ~/.cache
QString stateHome();   // $XDG_STATE_HOME or ~/.local/state
// $XDG_CONFIG_DIRS (most important first, relative entries skipped) or /etc/xdg.
QStringList configDirs();
// $XDG_RUNTIME_DIR, which has no default: empty when unset.
QString runtimeDir();

}  // namespace morvelle::platform::xdg
