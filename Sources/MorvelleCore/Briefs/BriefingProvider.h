#pragma once

#include "MorvelleCore/Briefs/Briefing.h"

#include <QList>

#include <functional>

namespace morvelle {

// The source of briefs: start() delivers the whole list, newest first, on every change.
class BriefingProvider {
public:
    using OnUpdate = std::function<void(const QList<Briefing>&)>;

    virtual ~BriefingProvider() = default;
    virtual void start(OnUpdate onUpdate) = 0;
    // Ends the deliveries; sources with nothing to stop keep this default.
    virtual void stop() {}
};

}  // namespace morvelle
