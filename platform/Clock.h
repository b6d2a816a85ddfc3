#pragma once

#include "platform/DateTime.h"

namespace Tarvic::Platform {

// The source of "now" for the whole game; always gives local time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

// Reads the system's wall clock.
class SystemClock final : public Clock {
public:
    DateTime Now() const override;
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
    void Set(DateTime now) { universal_ = now.ToUniversalTime(); }
    void Advance(TimeSpan span) { universal_ = universal_ + span; }

private:
    DateTime universal_;
};

}  // namespace Tarvic::Platform
