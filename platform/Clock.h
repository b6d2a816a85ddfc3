#pragma once

#include "platform/DateTime.h"
#include "platform/TimeSpan.h"

namespace Tarvic::Platform {

// The source of "now" for the whole game: the wall clock, always in local
// time, and a steady clock for the time that passes while the game runs.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
    // Time since an arbitrary origin that only moves forward, also while the
    // machine sleeps; setting the wall clock does not move it.
    virtual TimeSpan Monotonic() const = 0;
};

// Reads the system's wall clock and its clock since boot.
class SystemClock final : public Clock {
public:
    DateTime Now() const override;
    TimeSpan Monotonic() const override;
};

// A clock that only moves when told to; used by tests and the scripted driver.
// Like a device clock it runs on universal time and shows it in the current
// zone, so advancing it across a daylight-saving change moves the wall clock
// by an hour more or less. A local reading that never occurs (clocks set
// forward) is shown an hour later, as a device would.
class FakeClock final : public Clock {
public:
    explicit FakeClock(DateTime start) : universal_(start.ToUniversalTime()) {}
    DateTime Now() const override { return universal_.ToLocalTime(); }
    TimeSpan Monotonic() const override { return monotonic_; }
    // The wall clock set to `now`, as its owner does: no time passes.
    void Set(DateTime now) { universal_ = now.ToUniversalTime(); }
    // The wall clock set `span` ahead or back; no time passes.
    void Jump(TimeSpan span) { universal_ = universal_ + span; }
    // Time passes: both clocks move. Time cannot pass backwards, so a
    // negative span sets the wall clock back alone.
    void Advance(TimeSpan span) {
        universal_ = universal_ + span;
        if (span > TimeSpan())
            monotonic_ = monotonic_ + span;
    }

private:
    DateTime universal_;
    TimeSpan monotonic_;
};

}  // namespace Tarvic::Platform
