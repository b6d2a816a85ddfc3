#pragma once

#include "platform/DateTime.h"
#include "platform/TimeSpan.h"

namespace Tarvic::Core {

// The time a manager owes its records: the real time since the moment it has
// credited up to. While the game runs that is counted on the monotonic clock,
// so a wall clock set back or ahead meanwhile credits nothing and loses
// nothing. Across a restart only the wall clock can tell, and only the time
// beyond the latest moment ever credited counts: a clock set back and then
// right again credits no time twice.
class CreditedTime {
public:
    // From `latestCredited`, the moment an earlier run credited up to: the
    // wall-clock time since it is owed, none when the clock is before it.
    void Start(Platform::DateTime latestCredited);
    // The time owed since the moment credited up to; never negative.
    Platform::TimeSpan Owed() const;
    // `owed`, as Owed() gave it, has been credited: the moment moves on by it.
    void Credited(Platform::TimeSpan owed);
    // Universal time.
    Platform::DateTime LatestCredited() const { return latestCredited_; }

private:
    Platform::DateTime latestCredited_;
    Platform::TimeSpan away_;
    Platform::TimeSpan monotonicAtCredit_;
};

}  // namespace Tarvic::Core
