#pragma once

#include "Foundation/Instant.h"

namespace morvelle {

// "Now", injected wherever logic needs it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

// The wall clock.
class SystemClock final : public Clock {
public:
    Instant now() const override;
    static SystemClock& instance();
};

// A clock that tests set and advance by hand.
class ManualClock final : public Clock {
public:
    explicit ManualClock(Instant start = 0) : m_now(start) {}
    Instant now() const override { return m_now; }
    void set(Instant t) { m_now = t; }
    void advance(double seconds) { m_now += seconds; }

private:
    Instant m_now;
};

}  // namespace morvelle
