#pragma once

#include "Solvane/ViewModel/NotchServices.h"

namespace morvelle {

class CalendarFallback;

// The real objects behind the view model's service interfaces.
namespace adapters {

std::unique_ptr<NotchFlagStore> openFlagStore(const QString& folder);
std::unique_ptr<NotchTodoStore> openTodoStore(const QString& folder);
std::unique_ptr<BriefingProvider> makeProvider(const QString& folder);
// Shared for the process.
NotchCalendar& calendar(CalendarFallback& fallback);

// Everything the view model needs, on the real stores, provider and services.
NotchServices realServices();

}  // namespace adapters
}  // namespace morvelle
