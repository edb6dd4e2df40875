#pragma once

#include "Foundation/Dates.h"
#include "Solvane/App/NotchServiceAdapters.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/ViewModel/NotchUndo.h"
#include "Support/Doubles/FakeClipboard.h"
#include "Support/Doubles/FakeIntegrations.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/FakeTextDragSource.h"
#include "Support/Doubles/FakeUrlOpener.h"
#include "Support/Doubles/ManualRuntime.h"
#include "Support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace morvelle::test {

// The card's environment on a virtual clock at 09:00 on Friday 18 December 2026: the view model
// over fake stores and a fake folder, or over the REAL todo and flag stores in a temporary
// briefings folder (so itemflags.json, feedback.json and todos.json are written); the real
// meeting watcher and now playing over fake calendars and players; fakes behind every seam the
// card's actions reach.
class CardEnvironment {
public:
    enum class Stores { fakes, real };

    explicit CardEnvironment(Stores stores = Stores::fakes) {
        Runtime::setShared(&runtime);
        NotchServices services;
        if (stores == Stores::real) {
            world.folder = makeTempFolder(QStringLiteral("briefs"));
            services = world.services(&calendar);
            services.openTodoStore = adapters::openTodoStore;
            services.openFlagStore = adapters::openFlagStore;
        } else {
            services = world.services(&calendar);
        }
        NotchSeams seams;
        seams.undo = &undo;
        seams.clipboard = &clipboard;
        seams.urlOpener = &urlOpener;
        seams.dragSource = &dragSource;
        seams.showSettings = [this] { ++settingsShown; };
        vm = std::make_unique<NotchViewModel>(std::move(services), runtime, center);
        vm->start();
        environment =
            std::make_unique<NotchEnvironment>(*vm, integrations.meetings, integrations.nowPlaying, std::move(seams));
        runtime.runUntilIdle();
    }
    virtual ~CardEnvironment() {
        environment.reset();
        vm.reset();
        runtime.runUntilIdle();
        Runtime::setShared(nullptr);
    }

    // A new list of briefs from the folder, newest first.
    void deliver(const QList<Briefing>& briefs) {
        world.providers.last()->deliver(briefs);
        runtime.runUntilIdle();
    }
    static Briefing brief(const QString& day, const QString& title, const QString& markdown) {
        return {day + QStringLiteral(".md"), *dates::parseDay(day), title, markdown};
    }
    // The meeting watcher's first sync asked for notification permission at start: answered, and
    // the question open again (never asked) for the test to go on from, with no calls logged.
    void reopenNotificationPermission() {
        if (integrations.notifications.isPromptShowing()) integrations.notifications.answerPrompt(true);
        runtime.runUntilIdle();
        integrations.notifications.status = platform::AuthorizationStatus::NotDetermined;
        integrations.notifications.clearCalls();
    }
    // With real stores only.
    ItemFlagStore& flags() { return *environment->flagStore(); }
    TodoStore& todos() { return *environment->todoStore(); }
    // A store file of the folder as JSON, after the pending writes.
    QJsonObject file(const QString& name) {
        runtime.runUntilIdle();
        return QJsonDocument::fromJson(readFile(world.folder + u'/' + name)).object();
    }

    ManualRuntime runtime{*dates::parseDay(QStringLiteral("2026-12-18")) + 9 * 3600.0};
    LocalNotificationCenter center{&runtime};
    FakeNotchCalendar calendar{runtime.main()};
    FakeNotchWorld world;
    FakeIntegrations integrations{runtime};
    NotchUndo undo;
    platform::FakeClipboard clipboard;
    platform::FakeUrlOpener urlOpener;
    platform::FakeTextDragSource dragSource;
    int settingsShown = 0;
    std::unique_ptr<NotchViewModel> vm;
    std::unique_ptr<NotchEnvironment> environment;
};

}  // namespace morvelle::test
