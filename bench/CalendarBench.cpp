#include "Solvane/Integrations/CalendarFallback.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "Platform/Calendar/VdirCalendarStore.h"
#include "PlatformCore/Defaults/UserDefaults.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Support/Doubles/FakeFolderWatcher.h"
#include "Support/Doubles/InMemoryUserDefaults.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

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
    const Instant start = std::floor(now / 900) * 900 + ((i * 7919) % (60 * 96) - 30 * 96) * 900.0;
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
            when = "DTSTART;TZID=W. Europe Standard Time:" + local(start, "Europe/Berlin") +
                   "\r\nDTEND;TZID=W. Europe Standard Time:" + local(end, "Europe/Berlin") + "\r\n";
            break;
        default:
            body +=
                "BEGIN:VTIMEZONE\r\nTZID:Bench Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
            when = "DTSTART;TZID=Bench Time:" + local(start, "Etc/GMT-1") +
                   "\r\nDTEND;TZID=Bench Time:" + local(end, "Etc/GMT-1") + "\r\n";
            break;
    }
    body += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nDTSTAMP:20250101T000000Z\r\n" + when;
    if (i % 10 == 0) body += i % 20 == 0 ? "RRULE:FREQ=WEEKLY\r\n" : "RRULE:FREQ=DAILY;COUNT=400\r\n";
    body += "SUMMARY:Event " + QByteArray::number(i) + "\r\n";
    if (i % 3 == 0)
        body += "ATTENDEE:mailto:a@example.com\r\nDESCRIPTION:Join https://zoom.us/j/" + QByteArray::number(i) + "\r\n";
    if (i % 5 == 0) body += "LOCATION:Room " + QByteArray::number(i % 12) + "\r\n";
    body += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    return body;
}

struct CalendarWorld {
    QTemporaryDir dir;
    InMemoryUserDefaults defaults;
    FakeFolderWatcher watcher;
    std::unique_ptr<VdirCalendarStore> store;
    std::unique_ptr<CalendarFallback> fallback;

    CalendarWorld() {
        const Instant now = Runtime::shared().now();
        for (int i = 0; i < 2000; ++i) {
            const QString folder = dir.path() + QStringLiteral("/calendar-") + QString::number(i % 5);
            files::makeDirectories(folder);
            files::writePlain(folder + QStringLiteral("/event-") + QString::number(i) + QStringLiteral(".ics"),
                              eventFile(i, now));
        }
        UserDefaults::setStandard(&defaults);
        defaults.setValue(QStringLiteral("calendarVdirRoot"), dir.path());
        store = std::make_unique<VdirCalendarStore>(&watcher);
        fallback = std::make_unique<CalendarFallback>(*store);
    }
    ~CalendarWorld() { UserDefaults::setStandard(nullptr); }

    static CalendarWorld& instance() {
        static CalendarWorld world;
        return world;
    }
};

// The view model's re-apply (every 30 minutes and on each calendar change) reads today twice.
void BM_TodayEvents(benchmark::State& state) {
    CalendarWorld& world = CalendarWorld::instance();
    for (auto _ : state) benchmark::DoNotOptimize(world.fallback->todayEvents());
}
BENCHMARK(BM_TodayEvents)->Unit(benchmark::kMillisecond);

void BM_TodayBriefing(benchmark::State& state) {
    CalendarWorld& world = CalendarWorld::instance();
    for (auto _ : state) benchmark::DoNotOptimize(world.fallback->todayBriefing());
}
BENCHMARK(BM_TodayBriefing)->Unit(benchmark::kMillisecond);

// The meeting watcher's fourteen days, read every 60 s.
void BM_FourteenDays(benchmark::State& state) {
    CalendarWorld& world = CalendarWorld::instance();
    const Instant now = Runtime::shared().now();
    for (auto _ : state) benchmark::DoNotOptimize(world.store->events(now, now + 14 * 86400.0));
}
BENCHMARK(BM_FourteenDays)->Unit(benchmark::kMillisecond);

}  // namespace
