#pragma once

#include "Platform/Media/MediaScripts.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Integrations/MeetingWatcher.h"
#include "Solvane/Integrations/NowPlaying.h"
#include "Support/Doubles/FakeApplicationLauncher.h"
#include "Support/Doubles/FakeAudioProcessList.h"
#include "Support/Doubles/FakeCalendarStore.h"
#include "Support/Doubles/FakeImageDownloader.h"
#include "Support/Doubles/FakeMediaRemote.h"
#include "Support/Doubles/FakeRunningApplications.h"
#include "Support/Doubles/FakeScriptRunner.h"
#include "Support/Doubles/FakeUserNotificationCenter.h"

namespace morvelle {

// The real meeting watcher and now-playing service over a fake calendar, fake players and a fake
// notification centre (made the current one while this lives, for the meeting alerts). The
// watcher is the shared one while this lives too: opening the notch refreshes the shared watcher.
struct FakeIntegrations {
    explicit FakeIntegrations(Runtime& runtime)
        : notifications(runtime),
          meetings(calendar, runtime),
          nowPlaying(platform::MediaBackends{scripts, applications, audio, launcher, images, mediaRemote}, runtime) {
        MeetingWatcher::setShared(&meetings);
    }
    ~FakeIntegrations() { MeetingWatcher::setShared(nullptr); }

    // A meeting with a join link and attendees, `in` seconds from now, or none.
    void setMeeting(bool on, Instant now, double in = 1200) {
        calendarStore.storedEvents.clear();
        if (on) {
            platform::CalendarEvent e;
            e.eventIdentifier = QStringLiteral("REVIEW");
            e.title = QStringLiteral("Design review");
            e.startDate = now + in;
            e.endDate = e.startDate + 3600;
            e.location = QStringLiteral("https://acme.zoom.us/j/42");
            e.hasAttendees = true;
            calendarStore.storedEvents.append(e);
        }
        calendarStore.emitChanged();
    }
    // A playing Spotify track, or none; seen at the next poll.
    void setTrack(bool on, const QString& reply = QStringLiteral("playing|||Weightless|||Marconi Union")) {
        const QString spotify = QStringLiteral("com.spotify.client");
        if (on) {
            applications.running.insert(spotify);
            scripts.reply(platform::scripts::spotifyQuery(), reply);
        } else {
            applications.running.remove(spotify);
            scripts.fail(platform::scripts::spotifyQuery());
        }
    }

    platform::FakeUserNotificationCenter notifications;
    // Current before the watcher's first refresh syncs its alerts, and until it is gone.
    struct Current {
        explicit Current(platform::UserNotificationCenter& centre) {
            platform::UserNotificationCenter::setCurrent(&centre);
        }
        ~Current() { platform::UserNotificationCenter::setCurrent(nullptr); }
    } current{notifications};
    platform::FakeCalendarStore calendarStore;
    CalendarFallback calendar{calendarStore};
    MeetingWatcher meetings;
    platform::FakeScriptRunner scripts;
    platform::FakeRunningApplications applications;
    platform::FakeAudioProcessList audio;
    platform::FakeApplicationLauncher launcher;
    platform::FakeImageDownloader images;
    platform::FakeMediaRemote mediaRemote;
    NowPlaying nowPlaying;
};

}  // namespace morvelle
