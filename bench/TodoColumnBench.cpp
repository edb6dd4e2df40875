#include "Foundation/Dates.h"
#include "MorvelleCore/Todos/TodoStore.h"
#include "Solvane/App/NotchServiceAdapters.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/Style/ViewStyle.h"
#include "Support/Doubles/FakeIntegrations.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

using namespace morvelle;

namespace {

// The todo column's environment on the real todo store holding `count` todos, and a window on
// the software renderer to put the column in.
struct ColumnBench {
    explicit ColumnBench(int count, bool everything = false) {
        Runtime::setShared(&runtime);
        world.folder = test::makeTempFolder(QStringLiteral("bench-todos"));
        NotchServices services = world.services(&calendar);
        services.openTodoStore = adapters::openTodoStore;
        services.openFlagStore = adapters::openFlagStore;
        vm = std::make_unique<NotchViewModel>(std::move(services), runtime, center);
        vm->start();
        environment = std::make_unique<NotchEnvironment>(*vm, integrations.meetings, integrations.nowPlaying);
        // A long day's list: one in ten names a time, some are flagged, some have a reminder, some
        // are done (or, with everything, every todo names a time and has a reminder).
        TodoStore& store = *environment->todoStore();
        for (int i = 0; i < count; ++i) {
            const bool dated = everything || (i % 10 == 3);
            store.add(dated ? QStringLiteral("Todo %1: call the bank at 15:00").arg(i + 1)
                            : QStringLiteral("Todo %1: follow up on the quarterly review").arg(i + 1));
        }
        const QList<Todo> todos = store.todos();
        for (int i = 0; i < todos.size(); ++i) {
            if (everything || i % 17 == 5) store.setReminder(todos[i].id, runtime.now() + 3600, std::nullopt);
            if (i % 13 == 7) store.togglePrio(todos[i].id);
            if (i % 11 == 2) store.toggle(todos[i].id);
        }
        runtime.runUntilIdle();

        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        ViewStyle::prepare(engine);
        environment->prepareEngine(engine);
        window = std::make_unique<QQuickWindow>();
        window->resize(260, 800);
        window->show();
        component = std::make_unique<QQmlComponent>(&engine);
        component->setData("import Solvane\nTodoColumn { width: 232; height: 800 }", QUrl());
    }
    ~ColumnBench() {
        window.reset();
        component.reset();
        environment.reset();
        vm.reset();
        runtime.runUntilIdle();
        Runtime::setShared(nullptr);
    }
    QQuickItem* create() {
        QObject* o = component->createWithInitialProperties({{QStringLiteral("environment"),
                                                              QVariant::fromValue(environment.get())}});
        auto* item = qobject_cast<QQuickItem*>(o);
        if (item) item->setParentItem(window->contentItem());
        return item;
    }
    // What the window does before the next frame: layout, then drawing.
    void frame() {
        window->update();
        QCoreApplication::processEvents();
    }

    ManualRuntime runtime{*dates::parseDay(QStringLiteral("2026-12-18")) + 9 * 3600.0};
    LocalNotificationCenter center{&runtime};
    FakeNotchCalendar calendar{runtime.main()};
    FakeNotchWorld world;
    FakeIntegrations integrations{runtime};
    std::unique_ptr<NotchViewModel> vm;
    std::unique_ptr<NotchEnvironment> environment;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQmlComponent> component;
};

// The column made with 500 todos: every row is built. Argument 1: every todo shows a chip and a bell.
void BM_TodoColumnCreate500(benchmark::State& state) {
    ColumnBench bench(500, state.range(0) == 1);
    for (auto _ : state) {
        QQuickItem* column = bench.create();
        if (!column) {
            state.SkipWithError(bench.component->errorString().toUtf8().constData());
            break;
        }
        state.PauseTiming();
        delete column;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TodoColumnCreate500)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One tick in a column of 500: the store's change, the row that moves to the done todos and the
// frame after it.
void BM_TodoColumnTick500(benchmark::State& state) {
    ColumnBench bench(500);
    std::unique_ptr<QQuickItem> column(bench.create());
    bench.frame();
    TodoStore& store = *bench.environment->todoStore();
    const QUuid id = store.todos().at(3).id;
    for (auto _ : state) {
        store.toggle(id);
        bench.frame();
        state.PauseTiming();
        bench.runtime.runUntilIdle();  // the save, which runs on the IO queue in the program
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TodoColumnTick500)->Unit(benchmark::kMillisecond);

}  // namespace
