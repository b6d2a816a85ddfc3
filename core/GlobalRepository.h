#pragma once

#include <memory>

#include "model/EventsPool.h"
#include "model/GameModel.h"

namespace Tarvic::Core {

// The static home of what the whole game shares. Nothing passes the model
// around: every part finds it here.
class GlobalRepository {
public:
    GlobalRepository() = delete;

    static std::unique_ptr<Model::GameModel> GameModel;
    static std::unique_ptr<Model::EventsPool> EventsPool;

    // Rounded-down population that allows a second activity at the same time.
    static constexpr int FirstPopulationTreshold = 100;
    // ... and a third one.
    static constexpr int SecondPopulationTreshold = 200;
    static constexpr int InternalVersion = 1;
    // Factor on the speed of every kind of progress.
    static float testSpeedMultiplyer;
};

}  // namespace Tarvic::Core
