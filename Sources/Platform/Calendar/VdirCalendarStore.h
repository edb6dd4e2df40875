#pragma once

#include "Foundation/Dispatch.h"
#include "Platform/Calendar/CalendarStore.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace morvelle::platform {

class CalendarIndex;
class DefinedZones;
class FolderWatch;
class FolderWatcher;
class TimeConverter;

// Calendars in the vdir layout (as khal and vdirsyncer keep them): a root folder with one
// sub-folder per calendar, each holding one .ics file per event (a recurring event's overrides
// share its file and UID) and optional "displayname" and "color" files.
//
// The root is the user default "calendarVdirRoot" (default ~/.calendars); new events go to the
// calendar named by "calendarVdirDefault", else to the first calendar by title. A calendar's
// identifier is its folder name; an event's is that name, "/", and its UID.
//
// Reads answer from an index of the parsed files, so they never parse on the main thread. The
// index is read again off the main thread when the root is made, when a folder watch reports a
// change, after a save and, to notice files rewritten in place, after every read; only files
// whose size, modification time or inode changed are parsed again. A new index that differs
// emits changed(). Before the first index is in, reads answer with no events.
//
// Linux has no calendar permission: the status is always full access and nothing prompts.
class VdirCalendarStore final : public CalendarStore {
    Q_OBJECT
public:
    // Watches through the given watcher (FolderWatcher::shared() when null); reads the index on
    // a queue of the shared runtime as it is at construction.
    explicit VdirCalendarStore(FolderWatcher* watcher = nullptr, QObject* parent = nullptr);
    ~VdirCalendarStore() override;

    CalendarAuthorizationStatus authorizationStatus() const override;
    void requestFullAccessToEvents(std::function<void(bool granted)> completion) override;
    QList<CalendarEvent> events(Instant start, Instant end) override;
    QList<EventCalendar> calendars() override;
    std::optional<EventCalendar> defaultCalendarForNewEvents() override;
    std::optional<QString> saveEvent(const NewCalendarEvent& event) override;

    // The root folder now in use.
    static QString rootFolder();

    // Quiet time after the last folder event before the index is read again.
    static constexpr double kChangeDebounce = 0.5;

private:
    // A new index off the main thread. `force`: also when one is being read already (it may have
    // listed the folders before the change).
    void requestIndex(bool force);
    void indexReady(std::shared_ptr<const CalendarIndex> index);
    // Watches the root and each calendar folder of the index; redone when they change.
    void updateWatches();
    void folderEvent();

    Runtime& m_runtime;
    FolderWatcher& m_watcher;
    SerialQueue& m_queue;  // the process's calendar reading queue
    std::shared_ptr<DefinedZones> m_zones;
    std::shared_ptr<const CalendarIndex> m_index;
    std::unique_ptr<TimeConverter> m_converter;
    bool m_indexing = false;
    bool m_indexAgain = false;
    QString m_watchedRoot;
    QStringList m_watchedFolders;
    std::vector<std::unique_ptr<FolderWatch>> m_watches;
    Cancellable m_debounce;
    std::shared_ptr<bool> m_alive;
};

}  // namespace morvelle::platform
