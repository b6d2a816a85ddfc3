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
class FakeClock final : public Clock {
public:
    explicit FakeClock(DateTime start) : now_(start) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void Advance(TimeSpan span) { now_ = now_ + span; }

private:
    DateTime now_;
};

}  // namespace Tarvic::Platform
