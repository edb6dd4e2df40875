/*
 * Measures how long calendar queries take, and how much heap the index holds, on real files
 * written to a temporary folder. Both worlds fill such a folder, make their own defaults the
 * process-wide standard with the folder as calendar root, and then build a store through
 * indexedStore, in that order. CalendarWorld is built once and shared, while a HostileWorld is
 * built for each call of its benchmarks and clears the standard defaults when it goes, so the
 * benchmarks on CalendarWorld are registered first. Setup stays outside the timed loops, except
 * where a fresh store is the thing measured.
 */
#include "Solvane/Integrations/CalendarFallback.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Support/Doubles/FakeFolderWatcher.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

#include <malloc.h>

using namespace morvelle;
using namespace morvelle::platform;

namespace {

QByteArray stamp(Instant t) {
    return dates::format(t, QStringLiteral("yyyyMMdd'T'HHmmss'Z'"), QStringLiteral("en_US_POSIX"),
                         QStringLiteral("UTC"))
        .toUtf8();
}

QByteArray local(Instant t, const char* zone) {
    return dates::format(t, QStringLiteral("yyyyMMdd'T'HHmmss"), QStringLiteral("en_US_POSIX"), QString::fromUtf8(zone))
        .toUtf8();
}

// One event file: every tenth event recurs weekly (some for years), the rest are single events
// within two months around now; zones are UTC, IANA names, Windows names and file-defined ones.
QByteArray eventFile(int i, Instant now) {
    // Rounds now down to a quarter hour, then moves by -2880 to 2879 quarter hours, which is 30
    // days either way. For i = 1, 7919 % 5760 = 2159 and 2159 - 2880 = -721, so the event starts 7
    // days, 12 hours and 15 minutes earlier. 7919 shares no factor with 5760, so the 2,000 events
    // get different starts.
    const Instant start = std::floor(now / 900) * 900 + ((i * 7919) % (60 * 96) - 30 * 96) * 900.0;
    // Lengths run from 15 to 90 minutes.
    const Instant end = start + 900.0 * (1 + i % 6);
    QByteArray body = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    QByteArray when;
    switch (i % 4) {
        case 0:
            when = "DTSTART:" + stamp(start) + "\r\nDTEND:" + stamp(end) + "\r\n";
            break;
        case 1:
            when = "DTSTART;TZID=Europe/Berlin:" + local(start, "Europe/Berlin") +
                   "\r\nDTEND;TZID=Europe/Berlin:" + local(end, "Europe/Berlin") + "\r\n";
            break;
        case 2:
            // The Windows name stands for the same zone as Europe/Berlin, so the wall time is
            // written with the IANA name.
            when = "DTSTART;TZID=W. Europe Standard Time:" + local(start, "Europe/Berlin") +
                   "\r\nDTEND;TZID=W. Europe Standard Time:" + local(end, "Europe/Berlin") + "\r\n";
            break;
        default:
            // The zone definition goes into body, ahead of the event that refers to it; when is
            // appended after BEGIN:VEVENT below.
            body +=
                "BEGIN:VTIMEZONE\r\nTZID:Bench Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
            // The Etc names have their sign reversed: Etc/GMT-1 is one hour ahead of UTC, which
            // matches the +0100 defined above, without summer time.
            when = "DTSTART;TZID=Bench Time:" + local(start, "Etc/GMT-1") +
                   "\r\nDTEND;TZID=Bench Time:" + local(end, "Etc/GMT-1") + "\r\n";
            break;
    }
    body += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nDTSTAMP:20250101T000000Z\r\n" + when;
    // Multiples of 20 repeat weekly without end; 10, 30, 50 and so on repeat daily, 400 times.
    // Given i % 4 above, the weekly ones are in UTC and the daily ones use the Windows zone name.
    if (i % 10 == 0) body += i % 20 == 0 ? "RRULE:FREQ=WEEKLY\r\n" : "RRULE:FREQ=DAILY;COUNT=400\r\n";
    body += "SUMMARY:Event " + QByteArray::number(i) + "\r\n";
    if (i % 3 == 0)
        body += "ATTENDEE:mailto:a@example.com\r\nDESCRIPTION:Join https://zoom.us/j/" + QByteArray::number(i) + "\r\n";
    if (i % 5 == 0) body += "LOCATION:Room " + QByteArray::number(i % 12) + "\r\n";
    body += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    return body;
}

// A store with its first index read, on a runtime of its own so the read can be run here.
std::unique_ptr<VdirCalendarStore> indexedStore(ManualRuntime& runtime, FolderWatcher& watcher) {
    // The given runtime is the shared one just while the store is constructed. The old one is back
    // before the queued work runs, so callers that ask Runtime::shared() for the time keep getting
    // the usual clock.
    Runtime& before = Runtime::shared();
    Runtime::setShared(&runtime);
    auto store = std::make_unique<VdirCalendarStore>(&watcher);
    Runtime::setShared(&before);
    runtime.runUntilIdle();
    return store;
}

// Members are destroyed from the bottom up: the fallback goes before the store it refers to, and
// the store before the runtime and watcher it was built with. Keep this order when adding members.
struct CalendarWorld {
    QTemporaryDir dir;
    InMemoryUserDefaults defaults;
    FakeFolderWatcher watcher;
    ManualRuntime runtime;
    std::unique_ptr<VdirCalendarStore> store;
    std::unique_ptr<CalendarFallback> fallback;

    CalendarWorld() {
        const Instant now = Runtime::shared().now();
        // Five folders of 400 files each. As i % 5 picks the folder, the recurring events and
        // those with a location all land in calendar-0.
        for (int i = 0; i < 2000; ++i) {
            const QString folder = dir.path() + QStringLiteral("/calendar-") + QString::number(i % 5);
            files::makeDirectories(folder);
            files::writePlain(folder + QStringLiteral("/event-") + QString::number(i) + QStringLiteral(".ics"),
                              eventFile(i, now));
        }
        UserDefaults::setStandard(&defaults);
        defaults.setValue(QStringLiteral("calendarVdirRoot"), dir.path());
        store = indexedStore(runtime, watcher);
        fallback = std::make_unique<CalendarFallback>(*store);
    }
    // The defaults are a member about to be destroyed, so the global pointer to them must be
    // cleared first.
    ~CalendarWorld() { UserDefaults::setStandard(nullptr); }

    // Built on the first call and kept until the process ends. Benchmarks call this before their
    // loop, so writing and indexing the files is not timed.
    static CalendarWorld& instance() {
        static CalendarWorld world;
        return world;
    }
};

// The view model's apply reads today three times (schedule, todo titles, event titles).
void BM_TodayEvents(benchmark::State& state) {
    CalendarWorld& world = CalendarWorld::instance();
    for (auto _ : state) benchmark::DoNotOptimize(world.fallback->todayEvents());
}
BENCHMARK(BM_TodayEvents)->Unit(benchmark::kMillisecond);

// A store made afresh: every file read and parsed into the index, then today's events.
void BM_TodayEventsCold(benchmark::State& state) {
    CalendarWorld& world = CalendarWorld::instance();
    for (auto _ : state) {
        // The store is declared before the fallback that refers to it, so it is destroyed last.
        // Both destructions count towards the iteration.
        auto store = indexedStore(world.runtime, world.watcher);
        CalendarFallback fallback(*store);
        benchmark::DoNotOptimize(fallback.todayEvents());
    }
}
BENCHMARK(BM_TodayEventsCold)->Unit(benchmark::kMillisecond);

// Heap the index of the 2,000 events holds.
void BM_IndexMemory(benchmark::State& state) {
    CalendarWorld& world = CalendarWorld::instance();
    world.runtime.runUntilIdle();  // nothing else may allocate meanwhile
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto store = indexedStore(world.runtime, world.watcher);
        // Read while the store is still alive: buffers freed during parsing have dropped out of
        // the count, and what the store keeps is still in it.
        const size_t after = mallinfo2().uordblks;
        state.counters["index_MB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
    }
}
// One iteration is enough because the result is a size, and each further pass would overwrite the
// counter.
BENCHMARK(BM_IndexMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TodayBriefing(benchmark::State& state) {
    CalendarWorld& world = CalendarWorld::instance();
    for (auto _ : state) benchmark::DoNotOptimize(world.fallback->todayBriefing());
}
BENCHMARK(BM_TodayBriefing)->Unit(benchmark::kMillisecond);

// The meeting watcher's fourteen days, read every 60 s.
void BM_FourteenDays(benchmark::State& state) {
    CalendarWorld& world = CalendarWorld::instance();
    // The same clock placed the generated events, so this window falls within their 30 days on
    // either side. It is fixed before the loop, and each pass asks for the same range.
    const Instant now = Runtime::shared().now();
    for (auto _ : state) benchmark::DoNotOptimize(world.store->events(now, now + 14 * 86400.0));
}
BENCHMARK(BM_FourteenDays)->Unit(benchmark::kMillisecond);

// Hostile files beside the ordinary fixture calendars: one query of a week and one of fourteen
// days each, bounded by the expansion budgets (before them one day took 16 s, 2 s and 10 s of CPU,
// the last with 450 MB).
const char* const kHostileFiles[] = {"long-duration.ics", "exdates.ics", "many-rules.ics"};

struct HostileWorld {
    QTemporaryDir dir;
    InMemoryUserDefaults defaults;
    FakeFolderWatcher watcher;
    ManualRuntime runtime;
    std::unique_ptr<VdirCalendarStore> store;

    // copies: how many of each hostile file (-1: all three kinds, 20 of each).
    HostileWorld(int kind, int copies) {
        const QString fixtures = QStringLiteral(MORVELLE_TEST_FIXTURES);
        QDirIterator it(fixtures + QStringLiteral("/calendars"), QDir::Files | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            // "/calendars" is 10 characters long, so what remains is the path below that folder
            // with its leading slash, and the subfolders are kept.
            const QString to = dir.path() + from.mid(fixtures.size() + 10);
            // QFile::copy does not create missing folders.
            files::makeDirectories(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        for (int k = 0; k < 3; ++k) {
            // A negative kind skips nothing, so all three files are taken.
            if (kind >= 0 && k != kind) continue;
            const auto bytes =
                files::readAll(fixtures + QStringLiteral("/calendars-hostile/") + QString::fromUtf8(kHostileFiles[k]));
            // Each copy gets its number put in front of every UID, so "UID:x" becomes "UID:3x" in
            // copy 3 and the copies do not count as one event. The replacement works in place,
            // hence the temporary copy of the bytes.
            for (int i = 0; i < copies; ++i)
                files::writePlain(dir.path() + QStringLiteral("/work/hostile-%1-%2.ics").arg(k).arg(i),
                                  QByteArray(*bytes).replace("UID:", "UID:" + QByteArray::number(i)));
        }
        UserDefaults::setStandard(&defaults);
        defaults.setValue(QStringLiteral("calendarVdirRoot"), dir.path());
        store = indexedStore(runtime, watcher);
    }
    ~HostileWorld() { UserDefaults::setStandard(nullptr); }
};

void BM_HostileWeek(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    // One copy of a single kind, or 60 files for -1.
    HostileWorld world(kind, kind < 0 ? 20 : 1);
    // A fixed week, unlike the fourteen days below, which start at the current time.
    const Instant start = *dates::parseDay(QStringLiteral("2025-06-02"));
    // Declared outside the loop so that the counter can report the size of the last result.
    qsizetype n = 0;
    for (auto _ : state) n = world.store->events(start, start + 7 * 86400.0).size();
    state.counters["events"] = static_cast<double>(n);
}
// 0 to 2 index kHostileFiles; -1 mixes all of them.
BENCHMARK(BM_HostileWeek)->Arg(0)->Arg(1)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond);

void BM_HostileFourteenDays(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    HostileWorld world(kind, kind < 0 ? 20 : 1);
    const Instant now = Runtime::shared().now();
    qsizetype n = 0;
    for (auto _ : state) n = world.store->events(now, now + 14 * 86400.0).size();
    state.counters["events"] = static_cast<double>(n);
}
BENCHMARK(BM_HostileFourteenDays)->Arg(0)->Arg(1)->Arg(2)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace
