#include "MorvelleCore/Flags/ItemFlagStore.h"

#include "Foundation/Dispatch.h"
#include "Support/Doubles/ManualRuntime.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using morvelle::Instant;
using morvelle::ItemFlagStore;

constexpr Instant kNow = 770551200.0;

// Five words per bullet from a shared vocabulary, dated within the last day: clears and
// priorities interleave in time, so the later-clear pass has real work to do.
ItemFlagStore::Persisted makeState(int prios, int clears) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> word(0, 1999);
    std::uniform_real_distribution<double> age(0, 86400);
    auto text = [&] {
        QStringList words;
        for (int i = 0; i < 5; ++i) words << QStringLiteral("word%1").arg(word(random));
        return QStringLiteral("**%1** — %2").arg(words.takeFirst(), words.join(u' '));
    };
    ItemFlagStore::Persisted state;
    for (int i = 0; i < prios; ++i) {
        const QString key = QStringLiteral("prio-item-%1").arg(i);
        state.prio.insert(key, text());
        state.dates.insert(key, kNow - age(random));
        state.firstFlagged.insert(key, kNow - 86400 - age(random));
    }
    for (int i = 0; i < clears; ++i) {
        const QString key = QStringLiteral("cleared-item-%1").arg(i);
        state.cleared.insert(key, text());
        state.dates.insert(key, kNow - age(random));
        if (i % 3 == 0) state.hidden.insert(key);
    }
    ItemFlagStore::prune(state, kNow);  // the steady state: later runs remove nothing
    return state;
}

const QStringList kUntouched = [] {
    QStringList out;
    for (int i = 0; i < 20; ++i) out << QStringLiteral("Untouched bullet number %1 of the brief").arg(i);
    return out;
}();

// The bytes of one save: itemflags.json and feedback.json.
void BM_SaveEncodeAndFeedback(benchmark::State& st) {
    const ItemFlagStore::Persisted state = makeState(500, 500);
    for (auto _ : st) {
        QByteArray flags = state.encode();
        QByteArray feedback = ItemFlagStore::feedbackJson(state, kUntouched, {}, kNow);
        benchmark::DoNotOptimize(flags);
        benchmark::DoNotOptimize(feedback);
    }
}
BENCHMARK(BM_SaveEncodeAndFeedback)->Unit(benchmark::kMicrosecond);

void BM_Prune(benchmark::State& st) {
    ItemFlagStore::Persisted state = makeState(500, 500);
    for (auto _ : st) {
        ItemFlagStore::prune(state, kNow);
        benchmark::DoNotOptimize(state);
    }
    st.counters["prio"] = static_cast<double>(state.prio.size());
    st.counters["cleared"] = static_cast<double>(state.cleared.size());
}
BENCHMARK(BM_Prune)->Unit(benchmark::kMicrosecond);

// A whole store operation: the expiry pass, both encodings and the hand-over to the IO queue (the
// file writes themselves run outside the timing).
void BM_StoreSave(benchmark::State& st) {
    QTemporaryDir dir;
    morvelle::ManualRuntime runtime(kNow);
    morvelle::Runtime::setShared(&runtime);
    {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("itemflags.json")));
        file.open(QIODevice::WriteOnly);
        file.write(makeState(500, 500).encode());
    }
    ItemFlagStore store(dir.path());
    runtime.runUntilIdle();
    morvelle::BriefingItem item;
    item.id = QStringLiteral("not-hidden");
    for (auto _ : st) {
        store.unhide(item);
        st.PauseTiming();
        runtime.runUntilIdle();
        st.ResumeTiming();
    }
    morvelle::Runtime::setShared(nullptr);
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

void BM_SignificantWords(benchmark::State& st) {
    const QString text = QStringLiteral("**Quarterly budget** — review the draft with finance before Friday");
    for (auto _ : st) benchmark::DoNotOptimize(ItemFlagStore::significantWords(text));
}
BENCHMARK(BM_SignificantWords);

}  // namespace
