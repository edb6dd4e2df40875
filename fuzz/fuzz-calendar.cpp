// Calendar files as the vdir store reads them: the input is one .ics file in a calendar folder,
// indexed by a fresh store and queried over a day, the meeting watcher's fourteen days and a
// year, recurrences, zones, EXDATEs, RDATEs and overrides expanded. Besides "no crash, no hang"
// it checks what callers rely on: every event overlaps its window, comes in start order, names
// its calendar, and is no longer than the longest length the store allows.
#include "Foundation/Dates.h"
#include "Platform/Calendar/CalendarIndex.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Support/Doubles/FakeFolderWatcher.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

using namespace morvelle;
using namespace morvelle::platform;

void check(bool condition) {
    if (!condition) std::abort();
}

struct World {
    QTemporaryDir dir{QDir(QStringLiteral("/dev/shm")).exists()
                          ? QStringLiteral("/dev/shm/fuzz-calendar-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/fuzz-calendar-XXXXXX")};
    InMemoryUserDefaults defaults;
    ManualRuntime runtime;
    Instant day = 0;

    World() {
        dates::setTimeZoneOverride(QStringLiteral("Europe/Berlin"));
        Runtime::setShared(&runtime);
        UserDefaults::setStandard(&defaults);
        files::makeDirectories(dir.path() + QStringLiteral("/cal"));
        defaults.setValue(QStringLiteral("calendarVdirRoot"), dir.path());
        day = *dates::parseDay(QStringLiteral("2025-06-02"));
    }
};

void query(VdirCalendarStore& store, Instant start, Instant end) {
    const QList<CalendarEvent> events = store.events(start, end);
    Instant previous = -std::numeric_limits<double>::infinity();
    for (const CalendarEvent& e : events) {
        check(overlapsWindow(e.startDate, e.endDate, start, end));
        check(e.startDate >= previous);
        previous = e.startDate;
        check(e.endDate - e.startDate <= CalendarIndex::kMaxEventLength + 3600);
        check(e.calendar && e.calendar->calendarIdentifier == QStringLiteral("cal"));
        check(e.eventIdentifier && e.eventIdentifier->startsWith(QStringLiteral("cal/")));
        check(e == e && qHash(e) == qHash(CalendarEvent(e)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const QString path = world.dir.path() + QStringLiteral("/cal/event.ics");
    files::writePlain(path, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    {
        FakeFolderWatcher watcher;  // one per run: a watcher keeps every registration it saw
        VdirCalendarStore store(&watcher);
        world.runtime.runUntilIdle();
        check(store.calendars().size() == 1);
        query(store, world.day, world.day + 86400);
        query(store, world.day + 36000, world.day + 36000 + 14 * 86400.0);
        query(store, world.day - 30 * 86400.0, world.day + 370 * 86400.0);
    }
    world.runtime.runUntilIdle();
    return 0;
}
