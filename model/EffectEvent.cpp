#include "model/EffectEvent.h"

#include "model/Labels.h"
#include "model/ModelText.h"
#include "platform/Services.h"

namespace Tarvic::Core::Model {

Platform::TimeSpan EffectEvent::RemainingTime() const {
    return finishTime - Platform::Now();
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
    finishTime = startTime + Platform::TimeSpan(static_cast<std::int64_t>(duration) *
                                                Platform::TimeSpan::TicksPerSecond);
}

bool EffectEvent::IsFinished() const {
    return Platform::Now() >= finishTime;
}

}  // namespace Tarvic::Core::Model
