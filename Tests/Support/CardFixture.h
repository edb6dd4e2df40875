#pragma once

#include "Foundation/Dates.h"
#include "Solvane/Panel/NotchEnvironment.h"
#include "Solvane/ViewModel/NotchUndo.h"
#include "Support/Doubles/FakeClipboard.h"
#include "Support/Doubles/FakeIntegrations.h"
#include "Support/Doubles/FakeNotchServices.h"
#include "Support/Doubles/FakeTextDragSource.h"
#include "Support/Doubles/FakeUrlOpener.h"
#include "Support/Doubles/ManualRuntime.h"

#include <gtest/gtest.h>

#include <memory>

namespace morvelle::test {

// The card's environment on a virtual clock: the view model over fake stores and a fake folder,
// the real meeting watcher and now playing over fake calendars and players, and fakes behind
// every seam the card's actions reach.
class CardFixture : public ::testing::Test {
protected:
    CardFixture() {
        Runtime::setShared(&runtime);
        NotchSeams seams;
        seams.undo = &undo;
        seams.clipboard = &clipboard;
        seams.urlOpener = &urlOpener;
        seams.dragSource = &dragSource;
        seams.showSettings = [this] { ++settingsShown; };
        vm = std::make_unique<NotchViewModel>(world.services(&calendar), runtime, center);
        vm->start();
        environment =
            std::make_unique<NotchEnvironment>(*vm, integrations.meetings, integrations.nowPlaying, std::move(seams));
        runtime.runUntilIdle();
    }
    ~CardFixture() override {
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
