#pragma once

#include <memory>

#include "core/GlobalRepository.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"

namespace Tarvic::Testing {

// The starting world in the global repository, with a fresh model. Launched:
// statuses refreshed and the events pool built, as a first launch leaves it.
// Created: only the content, for the tests of the refresh itself.
enum class WorldState { Created, Launched };

inline Core::Model::GameModel& NewWorld(WorldState state = WorldState::Launched) {
    using Core::GlobalRepository;
    GlobalRepository::GameModel = std::make_unique<Core::Model::GameModel>();
    auto& model = *GlobalRepository::GameModel;
    model.CreateModel();
    if (state == WorldState::Launched) {
        model.UpdateStatuses();
        GlobalRepository::EventsPool = std::make_unique<Core::Model::EventsPool>();
        GlobalRepository::EventsPool->Init();
    }
    return model;
}

}  // namespace Tarvic::Testing
