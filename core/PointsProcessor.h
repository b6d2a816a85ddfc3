#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "model/Tech.h"
#include "platform/DateTime.h"

namespace Tarvic::Core {

// Credits the wall-clock time since the last frame to everything in progress
// (research, construction, upgrades, activities), finishes what is due, and
// every five seconds saves the model with the time already credited, so that
// the next launch credits the time away in one step.
class PointsProcessor : public Engine::Component {
public:
    struct EventResearchFinished {
        Model::Tech::TechLabel label = Model::Tech::TechLabel::gathering;
    };

    static constexpr const char* LastTickKey = "points_processor_last_tick";
    static constexpr float basicResearchSpeed = 100.0f;

    // Raised once per finished research, after the status refresh.
    static Engine::Event<EventResearchFinished> ResearchFinished;

    // Research points per second before the game-speed factor.
    float GetResearchSpeed() const;

    float ResearchSpeed() const { return researchSpeed; }
    Platform::DateTime LastTick() const { return lastTick; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void LoadLastTick();
    void SaveLastTick();
    void InvokeResearchFinished(const Model::Tech& tech);

    float researchSpeed = 1.0f;
    Platform::DateTime modificatorLastUpdate;
    Platform::DateTime saveLastTime;
    Platform::DateTime lastTick;
};

}  // namespace Tarvic::Core
