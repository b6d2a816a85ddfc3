#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <ratio>

namespace Tarvic::Platform {

// A signed length of time in 100-nanosecond ticks.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1'000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}

    // Fractions below one tick are rounded to the nearest tick.
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);

    constexpr std::int64_t Ticks() const { return ticks_; }

    // The same length as a std::chrono duration (exact), for waits and timers.
    using Duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    constexpr Duration ToChrono() const { return Duration(ticks_); }
    // Parts of a tick are dropped (towards zero).
    template <typename Rep, typename Period>
    static constexpr TimeSpan FromChrono(std::chrono::duration<Rep, Period> duration) {
        return TimeSpan(std::chrono::duration_cast<Duration>(duration).count());
    }

    double TotalMilliseconds() const;
    double TotalSeconds() const;
    double TotalMinutes() const;
    double TotalHours() const;
    double TotalDays() const;

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(ticks_ + other.ticks_); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(ticks_ - other.ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t ticks_ = 0;
};

}  // namespace Tarvic::Platform
