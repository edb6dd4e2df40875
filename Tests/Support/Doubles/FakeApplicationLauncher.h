/*
 * Answers look-ups from a table the test fills and records each launch instead of starting a
 * program; opening a location does not check it against that table.
 */
#pragma once

#include "Platform/Media/ApplicationLauncher.h"

#include <QHash>
#include <QStringList>

namespace morvelle::platform {

class FakeApplicationLauncher final : public ApplicationLauncher {
public:
    std::optional<QString> applicationLocation(const QString& bundleIdentifier) const override {
        const auto it = installed.constFind(bundleIdentifier);
        if (it == installed.constEnd()) return std::nullopt;
        return *it;
    }
    void openApplication(const QString& location, bool activates) override {
        opened << location;
        lastActivates = activates;
    }

    QHash<QString, QString> installed;  // bundle identifier -> location
    QStringList opened;
    // The value of the latest launch alone; false before the first one too.
    bool lastActivates = false;
};

}  // namespace morvelle::platform
