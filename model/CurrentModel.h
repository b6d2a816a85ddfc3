#pragma once

#include "model/ModelRepository.h"
#include "platform/Log.h"

namespace Tarvic::Core::Model {

// The model every rule looks at: the one in the global repository, never one
// passed in. Absent only before startup has put it there.
inline GameModel* CurrentModel() {
    GameModel* model = ModelRepository::GameModel.get();
    if (model == nullptr)
        Platform::Log::Error("no game model in the global repository");
    return model;
}

}  // namespace Tarvic::Core::Model
