#pragma once

#include "Platform/Media/MprisNames.h"
#include "Platform/Media/ScriptRunner.h"

#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

namespace morvelle::platform {

// There are no application scripts on Linux: this runner knows the media control's fixed scripts
// and answers them from the MPRIS players on the session bus, in the replies the scripts would
// give. Spotify is its player; Music never runs; the browser's tabs are its media sessions, one
// per line as a window of its own holding one active tab whose id is the session's number. The
// mute scripts go to the sound server through pactl. Any other script fails.
class MprisScriptRunner final : public ScriptRunner {
public:
    struct Options {
        MprisNames names;
        // The sound server's command-line tool; empty: "pactl" on the PATH, looked up at each use.
        QString pactl;
        int timeoutMs = 1000;  // each bus call and each run of the tool
    };

    explicit MprisScriptRunner(Options options);
    MprisScriptRunner();
    ~MprisScriptRunner() override;

    std::optional<ScriptResult> execute(const QString& source) override;

    // The replies the scripts would give, made from what the players publish (their properties as
    // org.freedesktop.DBus.Properties.GetAll gives them). The Spotify query: absent when the
    // properties hold no playback state.
    static std::optional<QString> spotifyReply(const QVariantMap& playerProperties);
    // One line of the tab listing for a browser's media session: its window, its id, its metadata.
    static QString tabListingLine(qint64 window, qint64 sessionID, const QVariantMap& metadata);

private:
    std::optional<ScriptResult> spotifyQueryReply();
    std::optional<ScriptResult> tabListingReply();
    std::optional<ScriptResult> callPlayer(const QString& service, const QString& interface, const QString& method);
    std::optional<ScriptResult> readOutputMuted();
    std::optional<ScriptResult> writeOutputMuted(bool muted);
    std::optional<QVariantMap> playerProperties(const QString& service);
    std::optional<QString> runSoundTool(const QStringList& arguments);

    Options m_options;
    QString m_connectionName;
    QDBusConnection m_bus;
};

}  // namespace morvelle::platform
