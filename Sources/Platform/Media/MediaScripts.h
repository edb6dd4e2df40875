#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The fixed scripts of the media control, byte for byte, and the builders of the ones that carry
// a value. The now-playing service sends these texts; a script runner answers them.
namespace morvelle::platform::scripts {

// State, title and artist of the current track ("stopped" when nothing plays).
QString musicQuery();
// State, title, artist and cover address of the current track.
QString spotifyQuery();
// One line per browser tab: window, tab, active flag, tab id, URL and title.
QString tabListing();
// Reads the system output's mute state as a boolean.
QString outputMutedRead();
// Mutes or unmutes the system output.
QString setOutputMuted(bool muted);
// `tell application "<name>" to <verb>`.
QString applicationCommand(const QString& applicationName, const QString& verb);
// Runs javaScript in the tab with this id; the script answers "gone" when no tab has it.
// The JavaScript is embedded in a quoted literal, so its backslashes and double quotes are escaped.
QString tabJavaScript(qint64 tabID, const QString& javaScript);
// Selects the tab, brings its window to the front and activates the browser.
QString focusTab(qint64 tabID);
// Toggles the page's first video or audio element: "ok", or "novideo" when it has none.
QString toggleMediaJavaScript();

// Backslash and double quote escaped for a double-quoted script literal.
QString escapedForStringLiteral(const QString& text);

// Decimal integer: an optional sign, then one or more ASCII digits, within the signed 64-bit range.
std::optional<qint64> parseInteger(const QString& text);

// ---- reading back the scripts that carry a value (for a runner that interprets them)
struct ApplicationCommand {
    QString applicationName;
    QString verb;
};
std::optional<ApplicationCommand> parseApplicationCommand(const QString& source);

struct TabJavaScript {
    qint64 tabID = 0;
    QString javaScript;  // unescaped
};
std::optional<TabJavaScript> parseTabJavaScript(const QString& source);
std::optional<qint64> parseFocusTab(const QString& source);
// The mute state that setOutputMuted() asks for.
std::optional<bool> parseSetOutputMuted(const QString& source);

}  // namespace morvelle::platform::scripts
