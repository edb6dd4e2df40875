/*
 * Answers the media control's scripts without running them: execute() recognises a script by its
 * text and turns it into blocking calls to MPRIS players on the session bus, or into a run of
 * pactl. What comes back is reshaped into the text or boolean the script would have given. Absent
 * means failure, while an empty ScriptResult means the action was done and has nothing to tell.
 * The calls share one private bus connection, and each waits at most the configured timeout, so
 * one script that needs several calls can take several timeouts.
 */
#include "Platform/Media/MprisScriptRunner.h"

#include "Platform/Media/MediaScripts.h"

#include <QAtomicInt>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>

namespace morvelle::platform {

namespace {

// Must equal the separator in the query scripts, as the reader of a reply splits both alike.
const QString fieldSeparator = QStringLiteral("|||");

// A dictionary nested in a bus reply arrives as a QDBusArgument still to be unpacked, whereas a
// map built in the program converts directly. Both forms reach the static reply makers.
QVariantMap toMap(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

// Artists come as a list of strings and are joined, so "A" and "B" become "A, B". The list may be
// unpacked already or still be a QDBusArgument.
QString toText(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QStringList) return value.toStringList().join(QStringLiteral(", "));
    if (value.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        // The signature is checked before unpacking; other packed types give an empty text.
        if (argument.currentSignature() == QStringLiteral("as"))
            return qdbus_cast<QStringList>(argument).join(QStringLiteral(", "));
        return QString();
    }
    return value.toString();
}

// Keeps a field from breaking the reply apart: the separator and line breaks become spaces.
QString field(const QString& text) {
    // Line breaks matter as much as the separator, since the tab listing holds one session per
    // line. "a|||b" becomes "a b".
    QString out = text;
    out.replace(fieldSeparator, QStringLiteral(" "));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

ScriptResult textResult(const QString& text) {
    return ScriptResult{text, false};
}

// Qt hands out the existing connection when a name is used again, so two runners with one name
// would share it, and the first one destroyed would disconnect the other. Relaxed counting is
// enough, since only uniqueness matters.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("morvelle-media-scripts-%1").arg(counter.fetchAndAddRelaxed(1));
}

}  // namespace

MprisScriptRunner::MprisScriptRunner() : MprisScriptRunner(Options{}) {}

// A connection of its own, so that calls blocking on the script queue never wait behind the
// main thread's bus traffic.
MprisScriptRunner::MprisScriptRunner(Options options)
    : m_options(std::move(options)),
      m_connectionName(nextConnectionName()),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)) {}

MprisScriptRunner::~MprisScriptRunner() {
    // Qt keeps named connections in its own table, so destroying m_bus alone would leave this one
    // registered.
    QDBusConnection::disconnectFromBus(m_connectionName);
}

std::optional<ScriptResult> MprisScriptRunner::execute(const QString& source) {
    // Whole-text matches come first, then the parsers for scripts with a value. The parsers accept
    // distinct frames, so a script reaches at most one of them.
    if (source == scripts::spotifyQuery()) return spotifyQueryReply();
    if (source == scripts::musicQuery()) return std::nullopt;
    if (source == scripts::tabListing()) return tabListingReply();
    if (source == scripts::outputMutedRead()) return readOutputMuted();
    if (const auto muted = scripts::parseSetOutputMuted(source)) return writeOutputMuted(*muted);

    if (const auto command = scripts::parseApplicationCommand(source)) {
        if (command->applicationName != QStringLiteral("Spotify")) return std::nullopt;
        if (command->verb == QStringLiteral("playpause"))
            return callPlayer(m_options.names.spotify, MprisNames::playerInterface, QStringLiteral("PlayPause"));
        if (command->verb == QStringLiteral("next track"))
            return callPlayer(m_options.names.spotify, MprisNames::playerInterface, QStringLiteral("Next"));
        if (command->verb == QStringLiteral("previous track"))
            return callPlayer(m_options.names.spotify, MprisNames::playerInterface, QStringLiteral("Previous"));
        // A Spotify command with another verb fails here; no later parser is tried.
        return std::nullopt;
    }

    // Pages cannot be scripted over the bus; the one script we send, the media toggle, becomes
    // the session's PlayPause.
    if (const auto tab = scripts::parseTabJavaScript(source)) {
        // Other JavaScript fails as a whole, which differs from "gone", the answer for a tab that
        // could not be reached.
        if (tab->javaScript != scripts::toggleMediaJavaScript()) return std::nullopt;
        const auto done = callPlayer(m_options.names.browserSessionName(tab->tabID), MprisNames::playerInterface,
                                     QStringLiteral("PlayPause"));
        // Any failed call counts as "gone", a timeout or a lost bus included. "novideo" is never
        // answered here.
        return textResult(done ? QStringLiteral("ok") : QStringLiteral("gone"));
    }
    if (const auto tabID = scripts::parseFocusTab(source)) {
        // Raise belongs to the root interface, not to the player interface used for playback.
        const auto done =
            callPlayer(m_options.names.browserSessionName(*tabID), MprisNames::rootInterface, QStringLiteral("Raise"));
        return textResult(done ? QStringLiteral("ok") : QStringLiteral("gone"));
    }
    return std::nullopt;
}

std::optional<QVariantMap> MprisScriptRunner::playerProperties(const QString& service) {
    if (!m_bus.isConnected()) return std::nullopt;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        service, MprisNames::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    ask << MprisNames::playerInterface;
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_options.timeoutMs);
    // An error reply, such as for a player that is not running, and a timeout both end here.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return toMap(reply.arguments().constFirst());
}

std::optional<QString> MprisScriptRunner::spotifyReply(const QVariantMap& properties) {
    // Without a status, a player cannot be told apart from a stopped one, so the query fails
    // instead of guessing.
    if (!properties.contains(QStringLiteral("PlaybackStatus"))) return std::nullopt;
    const QString status = properties.value(QStringLiteral("PlaybackStatus")).toString();
    // The bare word without separators matches the script's early return; the metadata is not
    // read.
    if (status == QStringLiteral("Stopped")) return QStringLiteral("stopped");
    const QVariantMap metadata = toMap(properties.value(QStringLiteral("Metadata")));
    // Missing metadata leaves empty fields but keeps their places. A playing track "Song" by A and
    // B without a cover gives "playing|||Song|||A, B|||", with the last field empty.
    const QStringList pieces{field(status.toLower()), field(toText(metadata.value(QStringLiteral("xesam:title")))),
                             field(toText(metadata.value(QStringLiteral("xesam:artist")))),
                             field(toText(metadata.value(QStringLiteral("mpris:artUrl"))))};
    return pieces.join(fieldSeparator);
}

QString MprisScriptRunner::tabListingLine(qint64 window, qint64 sessionID, const QVariantMap& metadata) {
    // The two fixed ones are the tab index and the active flag. Window 2 and session 7 with
    // address U and title T give "2|||1|||1|||7|||U|||T" and a line feed.
    const QStringList pieces{QString::number(window),
                             QStringLiteral("1"),
                             QStringLiteral("1"),
                             QString::number(sessionID),
                             field(toText(metadata.value(QStringLiteral("xesam:url")))),
                             field(toText(metadata.value(QStringLiteral("xesam:title"))))};
    return pieces.join(fieldSeparator) + QLatin1Char('\n');
}

std::optional<ScriptResult> MprisScriptRunner::spotifyQueryReply() {
    const std::optional<QVariantMap> properties = playerProperties(m_options.names.spotify);
    if (!properties) return std::nullopt;
    const std::optional<QString> reply = spotifyReply(*properties);
    if (!reply) return std::nullopt;
    return textResult(*reply);
}

std::optional<ScriptResult> MprisScriptRunner::tabListingReply() {
    if (!m_bus.isConnected()) return std::nullopt;
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_options.timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;

    QList<std::pair<qint64, QString>> sessions;
    for (const QString& name : reply.arguments().constFirst().toStringList())
        if (const auto id = m_options.names.browserSession(name)) sessions.append({*id, name});
    // Sorted by number, not by text, so session 9 comes before session 10, and the windows do not
    // depend on the order in which the bus lists names.
    std::sort(sessions.begin(), sessions.end());

    QString out;
    qint64 window = 0;
    for (const auto& [id, name] : sessions) {
        // One more blocking call per session: with four sessions and a timeout of 1000 ms, the
        // listing can take up to about five seconds.
        const std::optional<QVariantMap> properties = playerProperties(name);
        if (!properties) continue;  // gone since the listing
        // The window number rises only for sessions that answered, so there are no gaps: of
        // sessions 3, 5 and 9 with 5 gone, 9 becomes window 2.
        out += tabListingLine(++window, id, toMap(properties->value(QStringLiteral("Metadata"))));
    }
    // No sessions gives an empty text, not a failure; absent is kept for a bus that does not
    // answer.
    return textResult(out);
}

std::optional<ScriptResult> MprisScriptRunner::callPlayer(const QString& service, const QString& interface,
                                                          const QString& method) {
    if (!m_bus.isConnected()) return std::nullopt;
    const QDBusMessage ask = QDBusMessage::createMethodCall(service, MprisNames::objectPath, interface, method);
    // Waits for the reply although its contents are unused, because only an error reply or a
    // timeout shows that the player did not take the call.
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_options.timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return ScriptResult{};
}

// Without the tool the output counts as not muted.
std::optional<ScriptResult> MprisScriptRunner::readOutputMuted() {
    const std::optional<QString> out =
        runSoundTool({QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")});
    // The same holds for a tool that timed out or exited with an error, as runSoundTool() reports
    // all of these as absent.
    if (!out) return ScriptResult{};
    const QString answer = out->trimmed();
    // The expected answers are "Mute: yes" and "Mute: no". Trimming must come first, or the final
    // line feed would defeat the test for "yes".
    const bool muted = answer.startsWith(QStringLiteral("Mute:")) && answer.endsWith(QStringLiteral("yes"));
    return ScriptResult{std::nullopt, muted};
}

std::optional<ScriptResult> MprisScriptRunner::writeOutputMuted(bool muted) {
    const std::optional<QString> out = runSoundTool({QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"),
                                                     muted ? QStringLiteral("1") : QStringLiteral("0")});
    // Unlike reading, a failed change is reported, so the caller does not take the output for
    // switched.
    if (!out) return std::nullopt;
    return ScriptResult{};
}

// A fixed argument list, no shell; the C locale keeps the answer in words we can read.
std::optional<QString> MprisScriptRunner::runSoundTool(const QStringList& arguments) {
    const QString program =
        m_options.pactl.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("pactl")) : m_options.pactl;
    if (program.isEmpty()) return std::nullopt;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    // Keeps error messages out of the text that is parsed.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(m_options.timeoutMs)) return std::nullopt;
    // Starting, finishing and the wait after a kill each have the full timeout, so a hanging tool
    // can hold the caller for up to three of them.
    if (!process.waitForFinished(m_options.timeoutMs)) {
        process.kill();
        // Lets the killed process end before the QProcess is destroyed, which must not happen
        // while it runs.
        process.waitForFinished(m_options.timeoutMs);
        return std::nullopt;
    }
    // A crash or a nonzero exit code makes the output unusable, even if some was printed.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    // Only the first 4096 bytes are decoded, which bounds the text whatever the tool prints.
    return QString::fromUtf8(process.readAllStandardOutput().left(4096));
}

}  // namespace morvelle::platform
