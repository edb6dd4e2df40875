#include "Solvane/Cards/QuickMenuState.h"
#include "Solvane/Panel/NotchEnvironment.h"

#include <benchmark/benchmark.h>

using namespace morvelle;

namespace {

// What the drag monitor does for every mouse move while a menu is open: the row under the
// pointer among the five rows of a todo's reminder page, the pointer sweeping over and past them.
void BM_QuickMenuRowUnderThePointer(benchmark::State& state) {
    QMap<int, QRectF> frames;
    for (int i = 0; i < 5; ++i) frames.insert(i, QRectF(8, 30 + i * 28, 156, 26));
    double y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuickMenuState::optionIndex({80, y}, frames));
        y = y > 200 ? 0 : y + 3.5;
    }
}
BENCHMARK(BM_QuickMenuRowUnderThePointer)->Unit(benchmark::kNanosecond);

}  // namespace
