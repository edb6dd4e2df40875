/*
 * Stands in for the window server's space functions with settable answers, counters and lists. No
 * call changes what a later one returns; the test does that through the fields.
 */
#pragma once

#include "Platform/WindowServer/WindowSpaces.h"

#include <vector>

namespace morvelle::platform {

// Every function present unless listed in missing; records what was called.
class FakeWindowSpaces final : public WindowSpaces {
public:
    // Affects this answer alone: a function listed in missing still records when it is called.
    bool has(Function f) const override {
        for (Function m : missing)
            if (m == f) return false;
        return true;
    }
    std::uint64_t mainConnectionID() override { return 7; }
    std::uint64_t activeSpace(std::uint64_t) override { return active; }
    std::int32_t spaceType(std::uint64_t, std::uint64_t) override { return type; }
    // Repeated calls return the same identifier, 42 by default, unless the test changes nextSpace
    // between them.
    std::uint64_t spaceCreate(std::uint64_t) override {
        ++created;
        return nextSpace;
    }
    // Keeps the level and drops the connection and space.
    void setAbsoluteLevel(std::uint64_t, std::uint64_t, std::int32_t l) override { levels.push_back(l); }
    void showSpaces(std::uint64_t, std::uint64_t) override { ++shown; }
    void moveWindowsToManagedSpace(std::uint64_t, long w, std::uint64_t) override { moved.push_back(w); }
    void hideSpaces(std::uint64_t, std::uint64_t) override { ++hidden; }
    void spaceDestroy(std::uint64_t, std::uint64_t) override { ++destroyed; }

    std::vector<Function> missing;
    std::uint64_t active = 0;
    std::int32_t type = 0;
    std::uint64_t nextSpace = 42;
    int created = 0, shown = 0, hidden = 0, destroyed = 0;
    std::vector<std::int32_t> levels;
    std::vector<long> moved;
};

}  // namespace morvelle::platform
