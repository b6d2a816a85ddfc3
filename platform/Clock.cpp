/*
 * Reads the system clock in 100-nanosecond ticks, rounded down, and moves them onto DateTime's own
 * count before converting to local time.
 */
#include "platform/Clock.h"

#include <chrono>

namespace Tarvic::Platform {

DateTime SystemClock::Now() const {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceEpoch =
        std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return DateTime(DateTime::UnixEpochTicks + sinceEpoch.count(), DateTimeKind::Utc).ToLocalTime();
}

}  // namespace Tarvic::Platform
