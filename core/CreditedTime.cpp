#include "core/CreditedTime.h"

#include <string>

#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Core {

void CreditedTime::Start(Platform::DateTime latestCredited) {
    latestCredited_ = latestCredited.ToUniversalTime();
    const Platform::TimeSpan away = Platform::ElapsedBetween(latestCredited_, Platform::Now());
    if (away < Platform::TimeSpan()) {
        Platform::Log::Info("the clock is " + std::to_string(-away.TotalSeconds()) +
                            " s before the latest moment credited; only time beyond it counts");
    }
    away_ = away < Platform::TimeSpan() ? Platform::TimeSpan() : away;
    monotonicAtCredit_ = Platform::Monotonic();
}

Platform::TimeSpan CreditedTime::Owed() const {
    const Platform::TimeSpan played = Platform::Monotonic() - monotonicAtCredit_;
    return away_ + (played < Platform::TimeSpan() ? Platform::TimeSpan() : played);
}

void CreditedTime::Credited(Platform::TimeSpan owed) {
    latestCredited_ = latestCredited_ + owed;
    monotonicAtCredit_ = monotonicAtCredit_ + (owed - away_);
    away_ = Platform::TimeSpan();
}

}  // namespace Tarvic::Core
