#include "Foundation/Dates.h"
#include "Solvane/ViewModel/NotchViewModel.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/ManualRuntime.h"

#include <benchmark/benchmark.h>

using namespace morvelle;

namespace {

// A brief of six sections with eight bullets each and a few checkbox lines.
QString briefMarkdown(int day) {
    QString md;
    for (int s = 0; s < 6; ++s) {
        md += QStringLiteral("### Section %1 of day %2\n").arg(s).arg(day);
        for (int b = 0; b < 8; ++b)
            md += QStringLiteral("- **Topic %1.%2** follows up on [the thread](https://example.com/%1/%2) 🚀\n")
                      .arg(s)
                      .arg(b);
    }
    md += QStringLiteral("### ✅ Action Items\n- [ ] Reply to Ana (WRK)\n- [x] Book the dentist (PRSNL)\n");
    return md;
}

// The work of every 20 s delivery while the app runs: one apply of 30 briefs against 500 todos
// and 500 flags.
void BM_NotchViewModelApply(benchmark::State& state) {
    ManualRuntime runtime(*dates::parseDay(QStringLiteral("2026-12-18")) + 36000);
    Runtime::setShared(&runtime);
    LocalNotificationCenter center(&runtime);
    FakeNotchCalendar calendar(runtime.main());
    FakeNotchWorld world;
    QList<Briefing> briefs;
    const Instant today = *dates::parseDay(QStringLiteral("2026-12-18"));
    for (int d = 0; d < 30; ++d)
        briefs.append(
            {QStringLiteral("brief-%1.md").arg(d), today - d * 86400.0, QStringLiteral("Brief"), briefMarkdown(d)});
    world.contents[world.folder] = briefs;

    NotchViewModel vm(world.services(&calendar), runtime, center);
    for (int i = 0; i < 500; ++i) {
        NotchTodo todo;
        todo.text = QStringLiteral("Todo number %1").arg(i);
        todo.done = i % 3 == 0;
        world.todos->list.append(todo);
        world.flags->prio.insert(BriefingItem::key(QStringLiteral("Flagged bullet %1").arg(i)));
    }
    vm.start();
    runtime.runUntilIdle();

    for (auto _ : state) {
        world.providers.last()->deliver(briefs);
        runtime.runUntilIdle();
        // The fakes record every call; keep that from growing with the iterations.
        world.todos->ingested.clear();
        world.todos->calendarImports.clear();
        world.flags->references.clear();
        world.flags->untouched.clear();
    }
    Runtime::setShared(nullptr);
}
BENCHMARK(BM_NotchViewModelApply)->Unit(benchmark::kMicrosecond);

}  // namespace
