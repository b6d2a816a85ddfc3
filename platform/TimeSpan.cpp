#include "platform/TimeSpan.h"

#include <cmath>
#include <limits>

namespace Tarvic::Platform {

namespace {

// Rounds to the nearest tick; values beyond the range saturate and NaN is zero,
// so that a wild double never turns into undefined behaviour.
std::int64_t ToTicks(double value, std::int64_t ticksPerUnit) {
    const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    if (std::isnan(ticks))
        return 0;
    // 2^63 is exactly representable; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (ticks >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (ticks < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(ticks);
}

double InUnits(std::int64_t ticks, std::int64_t ticksPerUnit) {
    return static_cast<double>(ticks) / static_cast<double>(ticksPerUnit);
}

}  // namespace

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return TimeSpan(ToTicks(milliseconds, TicksPerMillisecond));
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return TimeSpan(ToTicks(seconds, TicksPerSecond));
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return TimeSpan(ToTicks(minutes, TicksPerMinute));
}
TimeSpan TimeSpan::FromHours(double hours) {
    return TimeSpan(ToTicks(hours, TicksPerHour));
}
TimeSpan TimeSpan::FromDays(double days) {
    return TimeSpan(ToTicks(days, TicksPerDay));
}

double TimeSpan::TotalMilliseconds() const {
    return InUnits(ticks_, TicksPerMillisecond);
}
double TimeSpan::TotalSeconds() const {
    return InUnits(ticks_, TicksPerSecond);
}
double TimeSpan::TotalMinutes() const {
    return InUnits(ticks_, TicksPerMinute);
}
double TimeSpan::TotalHours() const {
    return InUnits(ticks_, TicksPerHour);
}
double TimeSpan::TotalDays() const {
    return InUnits(ticks_, TicksPerDay);
}

}  // namespace Tarvic::Platform
