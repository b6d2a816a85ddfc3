#include "platform/Clock.h"

#include <time.h>

#include <chrono>

namespace Tarvic::Platform {

DateTime SystemClock::Now() const {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceEpoch =
        std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return DateTime(DateTime::UnixEpochTicks + sinceEpoch.count(), DateTimeKind::Utc).ToLocalTime();
}

TimeSpan SystemClock::Monotonic() const {
    // The clock since boot counts a suspended machine's sleep too, so a
    // laptop closed for a night credits the night; where there is none
    // (a browser), the monotonic clock.
#ifdef CLOCK_BOOTTIME
    constexpr clockid_t source = CLOCK_BOOTTIME;
#else
    constexpr clockid_t source = CLOCK_MONOTONIC;
#endif
    timespec now{};
    if (::clock_gettime(source, &now) != 0)
        return TimeSpan::FromChrono(std::chrono::steady_clock::now().time_since_epoch());
    return TimeSpan(static_cast<std::int64_t>(now.tv_sec) * TimeSpan::TicksPerSecond +
                    now.tv_nsec / 100);
}

}  // namespace Tarvic::Platform
