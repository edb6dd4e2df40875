/*
 * Delivers notifications inside the process: post() records the name, then runs that name's
 * handlers in the order they were added, before it returns.
 */
#pragma once

#include "Platform/Distributed/DistributedNotifications.h"

#include <functional>
#include <map>
#include <vector>

namespace morvelle::platform {

class FakeDistributedNotifications final : public DistributedNotifications {
public:
    void observe(const QString& name, std::function<void()> handler) override {
        handlers[name].push_back(std::move(handler));
    }
    void post(const QString& name) override {
        posted.push_back(name);
        // A name without observers gets an empty entry here and runs nothing.
        for (auto& h : handlers[name]) h();
    }
    std::map<QString, std::vector<std::function<void()>>> handlers;
    std::vector<QString> posted;
};

}  // namespace morvelle::platform
