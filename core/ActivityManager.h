#pragma once

#include "engine/Component.h"
#include "platform/DateTime.h"

namespace Tarvic::Core {

// Advances every activity in progress by one point per second of foreground
// time. The game scene does not hold it: the points processor already credits
// activities, and both together would run them at twice the speed.
class ActivityManager : public Engine::Component {
public:
    static ActivityManager* instance;

    void Init();

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    Platform::DateTime lastTick;
    bool isDuplicate = false;
};

}  // namespace Tarvic::Core
