#pragma once

#include "Foundation/Dispatch.h"
#include "Foundation/Instant.h"
#include "Platform/Calendar/CalendarStore.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace morvelle {

class CalendarFallback;

// MeetingWatcher::Meeting: the meeting to show (moc cannot see a gadget nested in a QObject).
struct MeetingWatcherMeeting {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(double start MEMBER start)
    Q_PROPERTY(double end MEMBER end)
    Q_PROPERTY(QUrl joinURL READ joinURLValue)
public:
    QString title;  // "Untitled" when the event has none
    Instant start = 0;
    Instant end = 0;
    std::optional<QUrl> joinURL;

    QUrl joinURLValue() const { return joinURL.value_or(QUrl()); }
    bool operator==(const MeetingWatcherMeeting&) const = default;
};

// Keeps the next calendar meeting with its join link, and the alerts of the meetings of the next
// 36 hours. It refreshes when made, every 60 s and after every calendar change (none of which
// may ask for calendar access), and each time the notch opens (which may). Main thread only,
// except the join-link rule, which is stateless and may run on any thread; the card views and
// the calendar-only brief use it too.
class MeetingWatcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("One for the process.")
    // A Meeting, or null when there is none.
    Q_PROPERTY(QVariant next READ nextValue NOTIFY nextChanged)
    // Whether the view should animate the latest change of next (a spring, kSpringResponse and
    // kSpringDamping); a refusal of calendar access clears next without animation.
    Q_PROPERTY(bool nextChangeAnimated READ nextChangeAnimated NOTIFY nextChanged)
public:
    using Meeting = MeetingWatcherMeeting;

    static constexpr double kRefreshInterval = 60;
    static constexpr double kWindow = 1209600;       // fourteen days of 86,400 s
    static constexpr double kAlertHorizon = 129600;  // 36 hours
    static constexpr double kSpringResponse = 0.35;
    static constexpr double kSpringDamping = 0.85;

    // Over a calendar gateway (not owned; it outlives the watcher). Starts the timer and the
    // first refresh.
    explicit MeetingWatcher(CalendarFallback& calendar, Runtime& runtime = Runtime::shared(),
                            QObject* parent = nullptr);
    ~MeetingWatcher() override;

    // The single instance, over CalendarFallback::shared(), made on first use.
    static MeetingWatcher& shared();
    // Installs the instance shared() answers (tests); nullptr restores the process's own.
    static void setShared(MeetingWatcher* watcher);

    const std::optional<Meeting>& next() const { return m_next; }
    QVariant nextValue() const;
    bool nextChangeAnimated() const { return m_nextChangeAnimated; }

    // mayPrompt: whether this refresh may bring up the calendar permission prompt.
    void refresh(bool mayPrompt);
    // true: the notch opened; refreshes the shared watcher, which may ask for calendar access.
    void setActive(bool active);

    // The id of a meeting's alert: the event identifier + "@" + the start in seconds since 1970,
    // so that occurrences of a recurring event keep apart; without identifier, the title (or
    // "?") + "-" + those seconds.
    static QString alertID(const platform::CalendarEvent& event);
    // Seconds since 1970 in the shortest form that reads back as the same double, always with
    // a fractional part ("1748937600.0").
    static QString unixSecondsText(Instant t);

    // The event's join link: the rule over its URL, location and notes joined by single spaces.
    static std::optional<QUrl> joinURL(const platform::CalendarEvent& event);
    // The first secure link in the text whose host is a video-meeting service's host.
    static std::optional<QUrl> joinURL(const QString& inText);

signals:
    void nextChanged();

private:
    void apply(Instant now);
    void publish(const std::optional<Meeting>& next, bool animated);

    CalendarFallback& m_calendar;
    Runtime& m_runtime;
    std::optional<Meeting> m_next;
    bool m_nextChangeAnimated = false;
    Cancellable m_timer;
};

size_t qHash(const MeetingWatcherMeeting& meeting, size_t seed = 0);

}  // namespace morvelle

Q_DECLARE_METATYPE(morvelle::MeetingWatcherMeeting)
