#pragma once

#include <vector>

#include "core/CreditedTime.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "model/Tech.h"
#include "platform/DateTime.h"

namespace Tarvic::Core::Model {
class Activity;
class Building;
class GameModel;
}  // namespace Tarvic::Core::Model

namespace Tarvic::Core {

// Credits the real time since the last frame to everything in progress
// (research, construction, upgrades, activities) and finishes what is due.
// While the game runs the time comes from the monotonic clock, so setting the
// wall clock credits nothing. The moments credited up to travel in the model
// and so in every save of it; the model is saved every five seconds and at
// quit, and the next launch credits the time beyond the latest moment ever
// credited in one step.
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
    // The wall clock at the last frame; before the first, the moment the
    // credit counts from.
    Platform::DateTime LastTick() const { return lastTick; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnQuit() override;

private:
    void Credit(Model::GameModel& model, float seconds, float speedFactor);
    void SetLastTick(Platform::DateTime tick);
    void LoadLastTick();
    void SaveLastTick();
    void InvokeResearchFinished(const Model::Tech& tech);

    float researchSpeed = 1.0f;
    // Monotonic readings: a wall clock set back neither delays these nor
    // brings them on.
    Platform::TimeSpan modificatorLastUpdate;
    Platform::TimeSpan saveLastTime;
    Platform::DateTime lastTick;
    CreditedTime credited;
    // The records in progress of the frame, in storage kept between frames.
    std::vector<Model::Tech*> technologies;
    std::vector<Model::Building*> buildings;
    std::vector<Model::Activity*> activities;
    bool started = false;
};

}  // namespace Tarvic::Core
