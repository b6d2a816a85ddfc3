#pragma once

#include <memory>

#include "model/EventsPool.h"
#include "model/GameModel.h"

namespace Tarvic::Core::Model {

// The slots behind the global repository, kept in the model layer so the
// rules can reach the one model without looking up at the game's start-up.
// Core's GlobalRepository is this class under the name the game uses.
class ModelRepository {
public:
    ModelRepository() = delete;

    static std::unique_ptr<Core::Model::GameModel> GameModel;
    static std::unique_ptr<Core::Model::EventsPool> EventsPool;

    // Rounded-down population that allows a second activity at the same time.
    static constexpr int FirstPopulationTreshold = 100;
    // ... and a third one.
    static constexpr int SecondPopulationTreshold = 200;
    static constexpr int InternalVersion = 1;
    // Factor on the speed of every kind of progress.
    static float testSpeedMultiplyer;
};

}  // namespace Tarvic::Core::Model
