/*
 * Counts claims and keeps the last timeout; requestQuit() runs the quit callback directly, or does
 * nothing when none is set.
 */
#pragma once

#include "Platform/Instance/SingleInstance.h"

namespace morvelle::platform {

class FakeSingleInstance final : public SingleInstance {
public:
    void claim(double timeout) override {
        ++claims;
        lastTimeout = timeout;
    }
    void requestQuit() {
        if (onQuitRequested) onQuitRequested();
    }
    int claims = 0;
    double lastTimeout = 0;
};

}  // namespace morvelle::platform
