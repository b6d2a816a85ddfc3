#pragma once

#include "engine/Component.h"
#include "platform/DateTime.h"

namespace Tarvic::Core {

// Advances every building under construction by one point per second of
// foreground time. Like the activity manager it stays out of the game scene,
// where the points processor already credits construction.
class Builder : public Engine::Component {
protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Platform::DateTime lastTick;
};

}  // namespace Tarvic::Core
