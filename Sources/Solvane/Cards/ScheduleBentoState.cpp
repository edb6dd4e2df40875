/*
 * Turns the next meeting and the current time into the schedule card's text, its imminent flag and
 * its presence. attach() connects the followed signals to evaluate(), which reads the watcher and
 * the runtime clock, builds the line through timeline() and stores its results before it emits.
 * The last meeting stays in m_shown when the watcher has none, so presence is tracked apart from
 * the shown text.
 */
#include "Solvane/Cards/ScheduleBentoState.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Solvane/Panel/NotchEnvironment.h"

#include <cmath>

namespace morvelle {

namespace {

bool sameDay(const dates::Components& a, const dates::Components& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Rounds down and changes unit by size: 0 gives "in 1m", 59 gives "in 59m" and 95 gives "in 1h
// 35m". Hours run on past one day, so 2879 gives "in 47h 59m" and 2880 gives "in 2d"; days drop
// the remainder.
QString relative(long long minutes) {
    if (minutes < 1) minutes = 1;
    if (minutes < 60) return QStringLiteral("in %1m").arg(minutes);
    if (minutes < 2880) return QStringLiteral("in %1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("in %1d").arg(minutes / 1440);
}

}  // namespace

ScheduleBentoState::ScheduleBentoState(QObject* parent) : CardState(parent) {}

ScheduleBentoState::~ScheduleBentoState() = default;

QString ScheduleBentoState::timeline(const Meeting& meeting, Instant now, const QString& zoneId) {
    const QString hhmm = QStringLiteral("HH:mm");
    if (meeting.start <= now) return QStringLiteral("Now \u00B7 ends ") + dates::format(meeting.end, hhmm, {}, zoneId);
    const auto minutes = static_cast<long long>(std::trunc((meeting.start - now) / 60));
    const dates::Components start = dates::components(meeting.start, zoneId);
    QString prefix;
    if (!sameDay(start, dates::components(now, zoneId))) {
        // The zone goes in with the day because a day with a clock change is not 24 hours long.
        const std::optional<Instant> tomorrow = dates::addDays(now, 1, zoneId);
        if (tomorrow && sameDay(start, dates::components(*tomorrow, zoneId)))
            prefix = QStringLiteral("Tomorrow ");
        else
            prefix = dates::format(meeting.start, QStringLiteral("EEE "), {}, zoneId);
    }
    return prefix + dates::format(meeting.start, hhmm, {}, zoneId) + separator + relative(minutes);
}

void ScheduleBentoState::attach(NotchEnvironment* environment) {
    if (environment) {
        // What re-evaluates the card frame re-evaluates this card too.
        NotchViewModel* vm = environment->viewModel();
        for (auto signal :
             {&NotchViewModel::briefingsChanged, &NotchViewModel::currentChanged, &NotchViewModel::expandedChanged,
              &NotchViewModel::hasUnreadChanged, &NotchViewModel::highlightTodoIDChanged,
              &NotchViewModel::reminderUIOpenChanged, &NotchViewModel::briefContentHeightChanged})
            follow(vm, signal, [this] { evaluate(); });
        follow(environment->meetings(), &MeetingWatcher::nextChanged, [this] { evaluate(); });
        NowPlaying* np = environment->nowPlaying();
        for (auto signal : {&NowPlaying::trackChanged, &NowPlaying::artworkChanged, &NowPlaying::outputMutedChanged})
            follow(np, signal, [this] { evaluate(); });
    }
    evaluate();
}

void ScheduleBentoState::evaluate() {
    const std::optional<Meeting> next = environment() ? environment()->meetings()->next() : std::optional<Meeting>();
    const std::optional<Meeting> shown = next ? next : m_shown;
    const Instant now = Runtime::shared().now();
    QString line = shown ? timeline(*shown, now) : QString();
    const bool imminent = shown && isImminent(*shown, now);
    // Many of the followed signals have nothing to do with meetings, so changed() is held back
    // when all three values came out as before.
    if (shown != m_shown || line != m_timeline || imminent != m_imminent) {
        m_shown = shown;
        m_timeline = std::move(line);
        m_imminent = imminent;
        emit changed();
    }
    // Comes after changed(), so a listener to presentChanged() already reads the new title and
    // line.
    if (next.has_value() != m_present) {
        m_present = next.has_value();
        emit presentChanged();
    }
}

}  // namespace morvelle
