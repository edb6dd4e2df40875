#pragma once

#include "Platform/Calendar/CalendarStore.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace morvelle {

// Keeps the next calendar meeting with its join link. The join-link rule below is stateless and
// may run on any thread; the card views and the calendar-only brief use it too.
class MeetingWatcher {
public:
    // The event's join link: the rule over its URL, location and notes joined by single spaces.
    static std::optional<QUrl> joinURL(const platform::CalendarEvent& event);
    // The first secure link in the text whose host is a video-meeting service's host.
    static std::optional<QUrl> joinURL(const QString& inText);

    // The meeting watcher's state and refresh go here.
};

}  // namespace morvelle
