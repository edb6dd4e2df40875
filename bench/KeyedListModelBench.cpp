#include "Solvane/Cards/KeyedListModel.h"

#include <benchmark/benchmark.h>

using namespace morvelle;

namespace {

QList<KeyedListModel::Row> rows(int count, int prioAt) {
    QList<KeyedListModel::Row> out;
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("Bullet %1 follows up on the quarterly review").arg(i);
        out.append({QStringLiteral("bullet-%1-follows-up-on-the-quarterly-review").arg(i), {text, i == prioAt, false}});
    }
    return out;
}

// One flag change in a brief of 200 bullets: what every publish of the flag store costs the list.
void BM_KeyedListModelOneChangeIn200(benchmark::State& state) {
    KeyedListModel model({"text", "prio", "cleared"});
    const QList<KeyedListModel::Row> a = rows(200, -1), b = rows(200, 120);
    model.apply(a);
    bool flip = false;
    for (auto _ : state) {
        model.apply(flip ? a : b);
        flip = !flip;
    }
}
BENCHMARK(BM_KeyedListModelOneChangeIn200)->Unit(benchmark::kMicrosecond);

// The 20 s re-delivery of the same brief: nothing changes.
void BM_KeyedListModelIdentical200(benchmark::State& state) {
    KeyedListModel model({"text", "prio", "cleared"});
    const QList<KeyedListModel::Row> a = rows(200, -1);
    model.apply(a);
    for (auto _ : state) model.apply(a);
}
BENCHMARK(BM_KeyedListModelIdentical200)->Unit(benchmark::kMicrosecond);

// A todo moved from the top to the bottom of 200.
void BM_KeyedListModelOneMoveIn200(benchmark::State& state) {
    KeyedListModel model({"text", "prio", "cleared"});
    QList<KeyedListModel::Row> a = rows(200, -1), b = a;
    b.move(0, 199);
    model.apply(a);
    bool flip = false;
    for (auto _ : state) {
        model.apply(flip ? a : b);
        flip = !flip;
    }
}
BENCHMARK(BM_KeyedListModelOneMoveIn200)->Unit(benchmark::kMicrosecond);

}  // namespace
