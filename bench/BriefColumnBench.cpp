// The brief column on a brief of 8 sections and 60 bullets: making its views (and their first
// layout and frame on the software renderer), the state's rebuild on a flag change, and the
// swipe coordinator's cost per scroll event.
#include "MorvelleCore/Flags/ItemFlagStore.h"
#include "Solvane/Cards/BriefColumnState.h"
#include "Solvane/Cards/ItemSwipeCoordinator.h"
#include "Solvane/Style/ViewStyle.h"
#include "Support/CardEnvironment.h"

#include <benchmark/benchmark.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace {

using namespace morvelle;

QString briefOf8SectionsAnd60Bullets() {
    QString md =
        QStringLiteral("### \U0001F319 Yesterday's recap\nYou closed **five** tickets.\n- Replied to Dana\n\n");
    int bullet = 1;
    for (int s = 1; s < 8; ++s) {
        md += QStringLiteral("### Section %1\nWhat matters in part %1, with a `code` word.\n").arg(s);
        for (int b = 0; b < (s < 4 ? 8 : 7); ++b, ++bullet)
            md += QStringLiteral("- **Bullet %1** follows up on the quarterly review at 10:%2\n")
                      .arg(bullet)
                      .arg(bullet % 60, 2, 10, QLatin1Char('0'));
        md += u'\n';
    }
    return md;
}

// The brief on real stores, as the program shows it today.
struct BriefOnStores {
    BriefOnStores() {
        env.deliver({test::CardEnvironment::brief(QStringLiteral("2026-12-18"), QStringLiteral("Brief"),
                                                  briefOf8SectionsAnd60Bullets())});
    }
    test::CardEnvironment env{test::CardEnvironment::Stores::real};
};

// The column's state alone, following the stores.
struct ColumnOnStores : BriefOnStores {
    ColumnOnStores() { column.setEnvironment(env.environment.get()); }
    ~ColumnOnStores() { column.setEnvironment(nullptr); }
    BriefColumnState column;
};

struct Scene : BriefOnStores {
    Scene() {
        ViewStyle::prepare(engine);
        component.setData("import QtQuick\nimport Solvane\nBriefColumn { width: 456; height: 640 }",
                          QUrl(QStringLiteral("bench.qml")));
        window.resize(500, 700);
    }
    std::unique_ptr<QQuickItem> make() {
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            {{QStringLiteral("environment"), QVariant::fromValue(env.environment.get())}}));
        auto* item = qobject_cast<QQuickItem*>(made.release());
        if (item) item->setParentItem(window.contentItem());
        return std::unique_ptr<QQuickItem>(item);
    }

    QQmlEngine engine;
    QQmlComponent component{&engine};
    QQuickWindow window;
};

void BM_BriefColumnCreate(benchmark::State& state) {
    Scene scene;
    if (!scene.make()) {
        state.SkipWithError(qPrintable(scene.component.errorString()));
        return;
    }
    for (auto _ : state) {
        auto column = scene.make();
        benchmark::DoNotOptimize(column.get());
        state.PauseTiming();
        column.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BriefColumnCreate)->Unit(benchmark::kMillisecond);

// Made, laid out and drawn once (the first frame the user sees).
void BM_BriefColumnCreateAndFirstFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        auto column = scene.make();
        benchmark::DoNotOptimize(scene.window.grabWindow());
        state.PauseTiming();
        column.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BriefColumnCreateAndFirstFrame)->Unit(benchmark::kMillisecond);

// What the column does on a publish that concerns it: every row built again and diffed.
void BM_BriefColumnStateRebuild(benchmark::State& state) {
    ColumnOnStores s;
    for (auto _ : state) emit s.env.vm->currentChanged();
}
BENCHMARK(BM_BriefColumnStateRebuild)->Unit(benchmark::kMicrosecond);

// A PRIO flag set and taken away again: the flag store's change, save and publish (most of it),
// and the column's rebuild.
void BM_BriefColumnStateFlagChange(benchmark::State& state) {
    ColumnOnStores s;
    const BriefingItem item(QStringLiteral("**Bullet 12** follows up on the quarterly review at 10:12"));
    for (auto _ : state) {
        s.env.flags().togglePrio(item);
        state.PauseTiming();
        s.env.runtime.runUntilIdle();  // the writes of the save
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BriefColumnStateFlagChange)->Unit(benchmark::kMicrosecond);

// One changed sample of a followed swipe, through the hub: what every touchpad event costs.
void BM_SwipeCoordinatorPerEvent(benchmark::State& state) {
    ManualRuntime runtime;
    ScrollSwipeHub hub(runtime);
    ItemSwipeCoordinator swipe(hub);
    QObject follower;
    double seen = 0;
    QObject::connect(&swipe, &ItemSwipeCoordinator::swipeXChanged, &follower, [&] { seen = swipe.swipeX(); });
    swipe.pointerEntered(QStringLiteral("bullet-12"), QStringLiteral("Bullet 12"));
    hub.dispatch({0, 0, ScrollSample::Phase::began, ScrollSample::Phase::none, true});
    const ScrollSample right{0.5, 0.1, ScrollSample::Phase::changed, ScrollSample::Phase::none, true};
    const ScrollSample left{-0.5, 0.1, ScrollSample::Phase::changed, ScrollSample::Phase::none, true};
    hub.dispatch({5, 0, ScrollSample::Phase::changed, ScrollSample::Phase::none, true});
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hub.dispatch(flip ? left : right));
        flip = !flip;
    }
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_SwipeCoordinatorPerEvent)->Unit(benchmark::kNanosecond);

}  // namespace
