/*
 * Picks the one meeting worth showing from the coming fourteen days and passes the alerts of the
 * nearer ones to ReminderScheduler. Timer ticks, store changes and the opening of the notch all
 * end in refresh, which settles calendar access and then either clears the meeting or calls apply.
 * There the events are filtered and sorted, the alerts synced and a candidate chosen, which is
 * published only when it differs from m_next. The join-link rule is text matching without state,
 * used both for the alerts and for the choice.
 */
#include "Solvane/Integrations/MeetingWatcher.h"

#include "Foundation/Regex.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Integrations/ReminderScheduler.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>

namespace morvelle {

namespace {

// Public meeting hosts of Zoom, Google Meet, Teams (work, personal), Webex, Whereby, Jitsi Meet.
constexpr std::array<QStringView, 7> kMeetingHosts = {
    u"zoom.us",   u"meet.google.com", u"teams.microsoft.com", u"teams.live.com",
    u"webex.com", u"whereby.com",     u"meet.jit.si",
};

bool isMeetingHost(QStringView host) {
    for (QStringView listed : kMeetingHosts) {
        if (host == listed) return true;
        // Subdomains count, but the character before the matching tail must be a dot:
        // "us02web.zoom.us" passes, "notzoom.us" does not.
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
    // The authority is cut out first, so that an @ or a colon in the path cannot be taken for part
    // of the host. From "zoom.us:443/j/5" the slash leaves "zoom.us:443" and the colon then leaves
    // "zoom.us".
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

std::atomic<MeetingWatcher*> g_shared{nullptr};

const Regex& linkPattern() {
    static const Regex pattern(QStringLiteral(R"(https://[^\s<>"')\]]+)"));
    return pattern;
}

}  // namespace

std::optional<QUrl> MeetingWatcher::joinURL(const QString& inText) {
    const Regex& pattern = linkPattern();
    if (!pattern.isValid()) return std::nullopt;
    qsizetype from = 0;
    while (const auto match = pattern.firstMatch(inText, from)) {
        // The search resumes behind the link just tried, so a link to some other site does not
        // hide a later meeting link. The minimum step of 1 keeps the loop moving even on an empty
        // match.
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
    // The order sets the priority: a link in the URL field beats one in the location, which beats
    // one in the notes. The pattern stops at whitespace, so the joining space keeps two fields
    // from running into one link.
    QStringList parts;
    if (event.url) parts.append(event.url->toString(QUrl::FullyEncoded));
    if (event.location) parts.append(*event.location);
    if (event.notes) parts.append(*event.notes);
    return joinURL(parts.join(u' '));
}

MeetingWatcher::MeetingWatcher(CalendarFallback& calendar, Runtime& runtime, QObject* parent)
    : QObject(parent), m_calendar(calendar), m_runtime(runtime) {
    connect(&m_calendar.store(), &platform::CalendarStore::changed, this, [this] {
        m_runtime.main().async([self = QPointer<MeetingWatcher>(this)] {
            if (self) self->refresh(false);
        });
    });
    m_timer = m_runtime.main().repeating(kRefreshInterval, kRefreshInterval, [this] { refresh(false); });
    m_runtime.main().async([self = QPointer<MeetingWatcher>(this)] {
        if (self) self->refresh(false);
    });
}

MeetingWatcher::~MeetingWatcher() {
    // The timer's closure holds a bare this, so it must stop before the members go. The exchange
    // clears g_shared only while it still points here; it works on a local because a failed
    // exchange overwrites the expected value.
    m_timer.cancel();
    MeetingWatcher* self = this;
    g_shared.compare_exchange_strong(self, nullptr);
}

MeetingWatcher& MeetingWatcher::shared() {
    if (MeetingWatcher* w = g_shared.load()) return *w;
    static MeetingWatcher instance(CalendarFallback::shared());
    return instance;
}

void MeetingWatcher::setShared(MeetingWatcher* watcher) {
    g_shared.store(watcher);
}

QVariant MeetingWatcher::nextValue() const {
    return m_next ? QVariant::fromValue(*m_next) : QVariant();
}

void MeetingWatcher::setActive(bool active) {
    if (!active) return;
    m_runtime.main().async([] { MeetingWatcher::shared().refresh(true); });
}

void MeetingWatcher::refresh(bool mayPrompt) {
    // The timer and store changes never bring up the permission prompt.
    if (!mayPrompt && m_calendar.store().authorizationStatus() != platform::CalendarAuthorizationStatus::FullAccess)
        return;
    m_calendar.ensureAccess([self = QPointer<MeetingWatcher>(this)](bool granted) {
        if (!self) return;
        if (!granted) {
            self->publish(std::nullopt, false);
            return;
        }
        self->apply(self->m_runtime.now());
    });
}

void MeetingWatcher::apply(Instant now) {
    QList<platform::CalendarEvent> upcoming;
    if (m_calendar.authorized()) {
        // A meeting already under way stays in until its end has passed. Without access the list
        // stays empty, so the alerts are synced to an empty list too.
        for (const platform::CalendarEvent& e : m_calendar.store().events(now, now + kWindow))
            if (!e.isAllDay && e.endDate > now && !m_calendar.routesToTodos(e)) upcoming.append(e);
    }
    std::stable_sort(upcoming.begin(), upcoming.end(),
                     [](const auto& a, const auto& b) { return a.startDate < b.startDate; });

    QList<ReminderScheduler::MeetingAlert> alerts;
    for (const platform::CalendarEvent& e : upcoming) {
        // The list is sorted by start, so the first event 36 hours or more ahead ends the loop.
        if (!(e.startDate < now + kAlertHorizon)) break;
        alerts.append({alertID(e), e.title.value_or(QStringLiteral("Meeting")), e.startDate, joinURL(e)});
    }
    ReminderScheduler::syncMeetingAlerts(alerts);

    // A meeting with a join link days ahead wins over an earlier one without.
    auto chosen =
        std::find_if(upcoming.cbegin(), upcoming.cend(), [](const auto& e) { return joinURL(e).has_value(); });
    if (chosen == upcoming.cend())
        chosen = std::find_if(upcoming.cbegin(), upcoming.cend(), [](const auto& e) { return e.hasAttendees; });
    // With neither a link nor attendees anywhere, the earliest event is taken. For an empty list
    // cbegin() equals cend(), which the check below relies on.
    if (chosen == upcoming.cend()) chosen = upcoming.cbegin();

    std::optional<Meeting> candidate;
    if (chosen != upcoming.cend())
        candidate = Meeting{chosen->title.value_or(QStringLiteral("Untitled")), chosen->startDate, chosen->endDate,
                            joinURL(*chosen)};
    if (candidate == m_next) return;
    publish(candidate, true);
}

void MeetingWatcher::publish(const std::optional<Meeting>& next, bool animated) {
    // Both fields are set before the signal, because it announces both properties and a receiver
    // may read them at once.
    m_next = next;
    m_nextChangeAnimated = animated;
    emit nextChanged();
}

QString MeetingWatcher::unixSecondsText(Instant t) {
    char buffer[64];
    // A whole number comes out without a point, so 1748937600 gives "1748937600" and then gets
    // ".0". A text with a point or an exponent, or one of "nan" and "inf", stays as it is.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, unixFromInstant(t));
    QString out = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!out.contains(u'.') && !out.contains(u'e') && !out.contains(u'n') && !out.contains(u'i'))
        out += QStringLiteral(".0");
    return out;
}

QString MeetingWatcher::alertID(const platform::CalendarEvent& event) {
    const QString seconds = unixSecondsText(event.startDate);
    if (event.eventIdentifier) return *event.eventIdentifier + u'@' + seconds;
    return event.title.value_or(QStringLiteral("?")) + u'-' + seconds;
}

size_t qHash(const MeetingWatcherMeeting& meeting, size_t seed) {
    return qHashMulti(seed, meeting.title, meeting.start, meeting.end, meeting.joinURL.has_value(),
                      meeting.joinURLValue());
}

}  // namespace morvelle
