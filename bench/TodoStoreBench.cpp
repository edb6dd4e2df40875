#include "MorvelleCore/Todos/TodoStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Dispatch.h"
#include "PlatformCore/FileSystem/Files.h"
#include "Support/Doubles/ManualRuntime.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using morvelle::BriefingActionItem;
using morvelle::Instant;
using morvelle::ManualRuntime;
using morvelle::Runtime;
using morvelle::Todo;
using morvelle::TodoStore;

constexpr Instant kNow = 770551200.0;

// 1,000 todos of brief, calendar and typed origins, a third of them done, a few flagged.
TodoStore::Persisted makeState(const QString& importDay) {
    TodoStore::Persisted state;
    for (int i = 0; i < 1000; ++i) {
        Todo t(QStringLiteral("Follow up with team %1 about the quarterly  review").arg(i), std::nullopt, i % 3 == 0,
               std::nullopt);
        if (t.done) t.doneAt = kNow - i;
        if (i % 17 == 0) t.prio = true;
        if (i % 5 == 0) t.remindAt = kNow + 3600.5 * i;
        t.source = i % 2 ? QStringLiteral("brief") : QStringLiteral("you");
        state.todos.append(t);
    }
    state.lastImportDay = importDay;
    state.dismissed = QStringList();
    for (int i = 0; i < 150; ++i) state.dismissed->append(QStringLiteral("dismissed text %1").arg(i));
    return state;
}

QList<BriefingActionItem> fiftyLines() {
    QList<BriefingActionItem> items;
    for (int i = 0; i < 50; ++i) {
        BriefingActionItem item;
        item.text = QStringLiteral("New action item %1 from the brief").arg(i);
        item.tag = i % 2 ? QStringLiteral("WRK") : QStringLiteral("PRSNL");
        item.done = i % 10 == 0;
        items.append(item);
    }
    return items;
}

// A store opened on a folder holding the state, in virtual time so no timer or write interferes.
struct Fixture {
    explicit Fixture(const QString& importDay) : runtime(kNow) {
        Runtime::setShared(&runtime);
        bytes = *makeState(importDay).encode();
        morvelle::platform::files::writeAtomically(dir.filePath(QStringLiteral("todos.json")), bytes);
    }
    ~Fixture() {
        store.reset();
        runtime.runUntilIdle();
        Runtime::setShared(nullptr);
    }
    void reopen() {
        store.reset();
        runtime.runUntilIdle();
        morvelle::platform::files::writeAtomically(dir.filePath(QStringLiteral("todos.json")), bytes);
        store = std::make_unique<TodoStore>(dir.path());
    }

    ManualRuntime runtime;
    QTemporaryDir dir;
    QByteArray bytes;
    std::unique_ptr<TodoStore> store;
};

void ingestBench(benchmark::State& st, bool newDay) {
    const QString today = morvelle::dates::dayString(kNow);
    Fixture f(newDay ? QStringLiteral("2001-01-01") : today);
    const QList<BriefingActionItem> items = fiftyLines();
    for (auto _ : st) {
        st.PauseTiming();
        f.reopen();
        st.ResumeTiming();
        f.store->ingest(kNow, items);
        benchmark::DoNotOptimize(f.store->todos().size());
    }
}

// 50 checkbox lines into 1,000 todos on the day already imported: duplicate tests, group order, save.
void BM_Ingest50Into1000SameDay(benchmark::State& st) {
    ingestBench(st, false);
}
BENCHMARK(BM_Ingest50Into1000SameDay)->Unit(benchmark::kMicrosecond);

// The same on a new day: the done todos go first.
void BM_Ingest50Into1000NewDay(benchmark::State& st) {
    ingestBench(st, true);
}
BENCHMARK(BM_Ingest50Into1000NewDay)->Unit(benchmark::kMicrosecond);

// One save of 1,000 todos through an edit: the row step, the encoding and the hand-off to the IO queue.
void BM_Save1000(benchmark::State& st) {
    Fixture f(QString{});
    f.reopen();
    const QUuid id = f.store->todos()[1].id;
    int n = 0;
    for (auto _ : st) {
        f.store->setEventID(n++ % 2 ? std::optional<QString>(QStringLiteral("EV")) : std::nullopt, id);
        if (n % 64 == 0) {
            st.PauseTiming();
            f.runtime.runUntilIdle();  // let the queued writes land outside the timing
            st.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Save1000)->Unit(benchmark::kMicrosecond);

void BM_Encode1000(benchmark::State& st) {
    const TodoStore::Persisted state = makeState(QStringLiteral("2025-06-02"));
    for (auto _ : st) {
        auto bytes = state.encode();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_Encode1000)->Unit(benchmark::kMicrosecond);

void BM_Decode1000(benchmark::State& st) {
    const QByteArray bytes = *makeState(QStringLiteral("2025-06-02")).encode();
    for (auto _ : st) {
        auto state = TodoStore::Persisted::decode(bytes);
        benchmark::DoNotOptimize(state);
    }
}
BENCHMARK(BM_Decode1000)->Unit(benchmark::kMicrosecond);

}  // namespace
