/*
 * Answers whether an application runs by looking its identifier up in a set that the test fills.
 */
#pragma once

#include "Platform/Media/RunningApplications.h"

#include <QSet>

namespace morvelle::platform {

class FakeRunningApplications final : public RunningApplications {
public:
    bool isRunning(const QString& bundleIdentifier) const override { return running.contains(bundleIdentifier); }
    QSet<QString> running;
};

}  // namespace morvelle::platform
