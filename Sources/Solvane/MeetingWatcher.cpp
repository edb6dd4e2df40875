/*
 * Finds the first video-meeting link in free text or in a calendar event. Candidates come from a
 * regular expression, must parse as URLs, and are then judged by the host as written in the text
 * against a fixed list of services.
 */
#include "MeetingWatcher.h"

#include "Foundation/Regex.h"

#include <QStringList>

#include <array>

namespace morvelle {

namespace {

// Public meeting hosts of Zoom, Google Meet, Teams (work, personal), Webex, Whereby, Jitsi Meet.
constexpr std::array<QStringView, 7> kMeetingHosts = {
    u"zoom.us",   u"meet.google.com", u"teams.microsoft.com", u"teams.live.com",
    u"webex.com", u"whereby.com",     u"meet.jit.si",
};

// Accepts a listed host or a subdomain of one. In "us02web.zoom.us" the character before the
// suffix is a dot, so it matches; in "notzoom.us" it is a "t", so it does not.
bool isMeetingHost(QStringView host) {
    for (QStringView listed : kMeetingHosts) {
        if (host == listed) return true;
        if (host.size() > listed.size() && host.endsWith(listed) && host[host.size() - listed.size() - 1] == u'.')
            return true;
    }
    return false;
}

// The host as the link spells it: the authority without user info and port. QUrl::host() would
// lower-case and IDNA-convert it, and the rule compares exactly.
QStringView writtenHost(QStringView link) {
    const qsizetype schemeEnd = link.indexOf(u"://");
    if (schemeEnd < 0) return {};
    QStringView authority = link.mid(schemeEnd + 3);
    for (qsizetype i = 0; i < authority.size(); ++i) {
        const QChar c = authority[i];
        if (c == u'/' || c == u'?' || c == u'#') {
            authority = authority.left(i);
            break;
        }
    }
    const qsizetype at = authority.lastIndexOf(u'@');
    QStringView hostPort = at >= 0 ? authority.mid(at + 1) : authority;
    const qsizetype colon = hostPort.indexOf(u':');
    return colon >= 0 ? hostPort.left(colon) : hostPort;
}

const Regex& linkPattern() {
    // Brackets and quotes end a link, so one wrapped in HTML or Markdown comes out without its
    // closing mark.
    static const Regex pattern(QStringLiteral(R"(https://[^\s<>"')\]]+)"));
    return pattern;
}

}  // namespace

std::optional<QUrl> MeetingWatcher::joinURL(const QString& inText) {
    const Regex& pattern = linkPattern();
    if (!pattern.isValid()) return std::nullopt;
    qsizetype from = 0;
    while (const auto match = pattern.firstMatch(inText, from)) {
        // Moves on before the checks, so a rejected link leads to the next one; the minimum of 1
        // guarantees progress.
        from = match->start + std::max<qsizetype>(match->length, 1);
        const QString link = match->text();
        const QUrl url(link, QUrl::TolerantMode);
        if (!url.isValid() || url.host().isEmpty()) continue;
        const QStringView host = writtenHost(link);
        if (!host.isEmpty() && isMeetingHost(host)) return url;
    }
    return std::nullopt;
}

std::optional<QUrl> MeetingWatcher::joinURL(const platform::CalendarEvent& event) {
    // The order sets the priority: the URL field wins over the location, and the location over the
    // notes. The joining space ends a link, so neighbouring parts cannot run together.
    QStringList parts;
    if (event.url) parts.append(event.url->toString(QUrl::FullyEncoded));
    if (event.location) parts.append(*event.location);
    if (event.notes) parts.append(*event.notes);
    return joinURL(parts.join(u' '));
}

}  // namespace morvelle
