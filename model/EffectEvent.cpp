/*
 * Stamps a start and a finish on an event and works out from the finish how long it still runs and
 * whether it is over.
 */
#include "model/EffectEvent.h"

#include "model/Labels.h"
#include "model/ModelText.h"
#include "platform/Services.h"

namespace Tarvic::Core::Model {

Platform::TimeSpan EffectEvent::RemainingTime() const {
    // Real time, so that a daylight-saving change neither adds nor takes an hour.
    return Platform::ElapsedBetween(Platform::Now(), finishTime);
}

std::string EffectEvent::Name() const {
    return ModelText::Get(Labels::Compose("event_", label, "_name"));
}

std::string EffectEvent::Description() const {
    return ModelText::Get(Labels::Compose("event_", label, "_description"));
}

Platform::Picture EffectEvent::Image() const {
    return Platform::Services::GetAssets().LoadPicture(std::string("Sprites/GameElements/Event/") +
                                                       (isPositive ? "positive" : "negative"));
}

void EffectEvent::StartEvent() {
    startTime = Platform::Now();
    // The cast widens the seconds to 64 bits before they are multiplied into ticks.
    finishTime = startTime + Platform::TimeSpan(static_cast<std::int64_t>(duration) *
                                                Platform::TimeSpan::TicksPerSecond);
}

bool EffectEvent::IsFinished() const {
    // An event that was never started still has MinValue as its finish and counts as finished.
    return Platform::ElapsedBetween(finishTime, Platform::Now()).Ticks() >= 0;
}

}  // namespace Tarvic::Core::Model
