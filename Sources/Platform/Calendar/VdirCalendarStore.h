#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Calendar/CalendarStore.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace morvelle::platform {

class FolderWatch;
class FolderWatcher;

// Calendars in the vdir layout (as khal and vdirsyncer keep them): a root folder with one
// sub-folder per calendar, each holding one .ics file per event (a recurring event's overrides
// share its file and UID) and optional "displayname" and "color" files.
//
// The root is the user default "calendarVdirRoot" (default ~/.calendars); new events go to the
// calendar named by "calendarVdirDefault", else to the first calendar by title. A calendar's
// identifier is its folder name; an event's is that name, "/", and its UID.
//
// Linux has no calendar permission: the status is always full access and nothing prompts.
class VdirCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // Watches through the given watcher (FolderWatcher::shared() when null).
    explicit VdirCalendarStore(FolderWatcher* watcher = nullptr, QObject* parent = nullptr);
    ~VdirCalendarStore() override;

    CalendarAuthorizationStatus authorizationStatus() const override;
    void requestFullAccessToEvents(std::function<void(bool granted)> completion) override;
    QList<CalendarEvent> events(Instant start, Instant end) override;
    QList<EventCalendar> calendars() override;
    std::optional<EventCalendar> defaultCalendarForNewEvents() override;
    std::optional<QString> saveEvent(const NewCalendarEvent& event) override;

    struct Zones;

    // The root folder now in use.
    static QString rootFolder();

    // Quiet time after the last folder event before changed() is emitted.
    static constexpr double kChangeDebounce = 0.5;

private:
    struct CalendarFolder {
        EventCalendar calendar;
        QString path;
    };
    QList<CalendarFolder> calendarFolders() const;
    // Watches the root and each calendar folder; redone when the root or its calendars change.
    void updateWatches();
    void folderEvent();

    FolderWatcher& m_watcher;
    QString m_watchedRoot;
    QStringList m_watchedFolders;
    std::vector<std::unique_ptr<FolderWatch>> m_watches;
    Cancellable m_debounce;
    std::shared_ptr<bool> m_alive;
    std::unique_ptr<Zones> m_zones;
};

}  // namespace morvelle::platform
