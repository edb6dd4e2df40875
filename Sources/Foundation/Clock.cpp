/*
 * Reads the system clock as fractional Unix seconds and converts that to an Instant.
 */
#include "Foundation/Clock.h"

#include <chrono>

namespace morvelle {

Instant SystemClock::now() const {
    using namespace std::chrono;
    const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return instantFromUnix(unix);
}

SystemClock& SystemClock::instance() {
    // Constructed on the first call, once even with concurrent callers.
    static SystemClock clock;
    return clock;
}

}  // namespace morvelle
