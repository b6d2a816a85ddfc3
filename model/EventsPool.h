#pragma once

#include <memory>
#include <vector>

#include "model/EffectEvent.h"

namespace Tarvic::Core::Model {

// The fixed catalogue of random events, rebuilt at every start and never saved.
// Draws hand out the pool's own instances: drawing an event that is still
// active restarts it and lists it a second time.
class EventsPool {
public:
    void Init();
    // A uniform draw over the catalogue; nullptr (with an error line) when empty.
    std::shared_ptr<EffectEvent> GetRandomEvent() const;
    std::shared_ptr<EffectEvent> GetEventByLabel(EffectEvent::EventLabel label) const;
    const std::vector<std::shared_ptr<EffectEvent>>& Events() const { return events; }

private:
    std::vector<std::shared_ptr<EffectEvent>> events;
};

}  // namespace Tarvic::Core::Model
