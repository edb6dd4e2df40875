#pragma once

#include "MorvelleCore/Briefs/FolderBriefingProvider.h"
#include "Solvane/Integrations/CalendarFallback.h"
#include "Solvane/Welcome/OnboardingState.h"
#include "Support/Doubles/FakeCalendarStore.h"
#include "Support/Doubles/FakeClipboard.h"
#include "Support/Doubles/FakeUrlOpener.h"
#include "Support/Doubles/InMemoryUserDefaults.h"
#include "Support/Doubles/ManualRuntime.h"

#include <QString>

namespace morvelle::test {

// What the welcome tour reaches, all fakes on a virtual clock: defaults, clipboard, link opener
// and a calendar whose access the test decides. The briefings folder is read from the standard
// defaults, so a test that installs `defaults` as the standard domain sets it there.
struct FakeTourServices {
    ManualRuntime runtime;
    platform::InMemoryUserDefaults defaults;
    platform::FakeClipboard clipboard;
    platform::FakeUrlOpener opener;
    platform::FakeCalendarStore calendar;
    CalendarFallback fallback{calendar};
    QString calendarsFolder;

    OnboardingServices services() {
        OnboardingServices s;
        s.runtime = &runtime;
        s.defaults = &defaults;
        s.clipboard = &clipboard;
        s.urlOpener = &opener;
        s.calendarStore = &calendar;
        s.ensureCalendarAccess = [this](std::function<void(bool)> done) { fallback.ensureAccess(std::move(done)); };
        s.folderPath = [] { return FolderBriefingProvider::currentDirectory(); };
        s.calendarsFolder = [this] { return calendarsFolder; };
        return s;
    }
};

}  // namespace morvelle::test
