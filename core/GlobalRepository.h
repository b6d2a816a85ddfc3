#pragma once

#include "model/ModelRepository.h"

namespace Tarvic::Core {

// The static home of what the whole game shares: the one game model, the
// events pool and the constants. Nothing passes the model around: every part
// finds it here. The slots themselves live in the model layer.
class GlobalRepository : public Model::ModelRepository {
public:
    GlobalRepository() = delete;
};

}  // namespace Tarvic::Core
