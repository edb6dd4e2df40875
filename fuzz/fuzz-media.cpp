// What the media players send: the replies of the now-playing scripts, the MPRIS properties and
// metadata the replies are made from, and cover images. Besides "no crash, no hang" it checks that
// no field of a player's metadata can break the reply format (a reply made from any metadata reads
// back into the track it describes, one tab per session), that a cover address is only ever built
// on the two fixed services, and that a decoded cover stays within its bounds.
//
// Input, by its first line:
//   "player": the Spotify player's properties, one per line: name, kind, value, split by tabs;
//     names under "Metadata." go into its metadata map;
//   "tabs": browser media sessions, each opened by a line "session<TAB>id", then metadata lines;
//   "cover": the rest is the bytes of a cover image;
//   anything else: the whole input is the reply of every query script.
// Kinds: s text (the rest of the line), as list of texts (the further columns), x integer,
// d number, b boolean, y bytes, m an empty map.
#include "FuzzSupport.h"

#include "Platform/Media/MediaScripts.h"
#include "Platform/Media/MprisScriptRunner.h"
#include "Solvane/Integrations/NowPlaying.h"
#include "Support/Doubles/FakeScriptRunner.h"

#include <QUrl>

namespace {

using namespace morvelle;
using fuzz::check;
using platform::MprisScriptRunner;
namespace scripts = platform::scripts;

const QString separator = QStringLiteral("|||");

// A cover address is built only on the thumbnail or the favicon service, over https.
void checkTrack(const std::optional<NowPlaying::Track>& track) {
    if (!track || !track->artworkURL || track->player != NowPlaying::Player::youtube) return;
    const QUrl url(*track->artworkURL);
    check(url.isValid() && url.scheme() == u"https", "a tab's cover address is https");
    check(url.host() == u"i.ytimg.com" || url.host() == u"www.google.com",
          "a tab's cover address stays on its service");
    check(NowPlaying::coverAddressAllowed(url), "a tab's cover address may be fetched");
}

void replies(const QString& reply) {
    platform::FakeScriptRunner runner;
    for (const QString& script : {scripts::spotifyQuery(), scripts::musicQuery(), scripts::tabListing()})
        runner.reply(script, reply);
    (void)NowPlaying::query(runner, NowPlaying::Player::spotify);
    (void)NowPlaying::query(runner, NowPlaying::Player::music);
    checkTrack(NowPlaying::queryYouTube(runner));
}

QVariant valueOf(const QStringList& columns) {
    const QString kind = columns.value(1);
    const QString value = columns.mid(2).join(u'\t');
    if (kind == u"as") return columns.mid(2);
    if (kind == u"x") return value.toLongLong();
    if (kind == u"d") return value.toDouble();
    if (kind == u"b") return value == u"true";
    if (kind == u"y") return value.toUtf8();
    if (kind == u"m") return QVariantMap();
    return value;
}

// The lines as properties; those named "Metadata.<name>" go into the map under "Metadata".
QVariantMap properties(const QStringList& lines) {
    QVariantMap out, metadata;
    for (const QString& line : lines) {
        const QStringList columns = line.split(u'\t');
        const QString name = columns.first();
        if (name.startsWith(QStringLiteral("Metadata.")))
            metadata.insert(name.mid(9), valueOf(columns));
        else if (!name.isEmpty())
            out.insert(name, valueOf(columns));
    }
    if (!metadata.isEmpty()) out.insert(QStringLiteral("Metadata"), metadata);
    return out;
}

void player(const QStringList& lines) {
    const std::optional<QString> reply = MprisScriptRunner::spotifyReply(properties(lines));
    if (!reply) return;
    platform::FakeScriptRunner runner;
    runner.reply(scripts::spotifyQuery(), *reply);
    const std::optional<NowPlaying::Track> track = NowPlaying::query(runner, NowPlaying::Player::spotify);
    if (*reply == u"stopped") return check(!track, "a stopped player shows no track");
    check(reply->split(separator).size() == 4, "a player's reply has its four fields whatever they hold");
    check(track && track->artworkURL, "a playing or paused player shows its track");
    check(reply->startsWith(QStringLiteral("playing|||")) == track->playing, "the play state reads back");
}

void tabs(const QStringList& lines) {
    QList<std::pair<qint64, QStringList>> sessions;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("session\t")))
            sessions.append({line.mid(8).toLongLong(), QStringList()});
        else if (!sessions.isEmpty())
            sessions.last().second.append(line);
    }
    QString listing;
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        const QVariantMap metadata = properties(sessions[i].second);
        const QString line = MprisScriptRunner::tabListingLine(i + 1, sessions[i].first, metadata);
        const std::optional<NowPlaying::Tab> tab = NowPlaying::parseTabLine(line.chopped(1));
        check(line.endsWith(u'\n') && line.count(u'\n') == 1, "a session is one line");
        check(tab && tab->win == i + 1 && tab->id == sessions[i].first, "a session's line reads back");
        listing += line;
    }
    platform::FakeScriptRunner runner;
    runner.reply(scripts::tabListing(), listing);
    const std::optional<NowPlaying::Track> track = NowPlaying::queryYouTube(runner);
    check(track.has_value() == !sessions.isEmpty(), "a session makes a track");
    checkTrack(track);
}

void cover(const QByteArray& bytes) {
    if (const std::optional<QImage> image = NowPlaying::decodeCover(bytes))
        check(image->width() <= 4096 && image->height() <= 4096, "a cover stays within its bounds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::bytesOf(data, size);
    const qsizetype end = input.indexOf('\n');
    const QByteArray kind = end < 0 ? input : input.left(end);
    const QByteArray rest = end < 0 ? QByteArray() : input.mid(end + 1);
    if (kind == "cover") return cover(rest), 0;
    const QString text = QString::fromUtf8(rest);
    if (kind == "player") return player(text.split(u'\n')), 0;
    if (kind == "tabs") return tabs(text.split(u'\n')), 0;
    replies(QString::fromUtf8(input));
    return 0;
}
