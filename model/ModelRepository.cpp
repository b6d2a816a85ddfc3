#include "model/ModelRepository.h"
#include "platform/ProcessState.h"

namespace Tarvic::Core::Model {

std::unique_ptr<Core::Model::GameModel> ModelRepository::GameModel;
std::unique_ptr<Core::Model::EventsPool> ModelRepository::EventsPool;
float ModelRepository::testSpeedMultiplyer = 1.0f;

namespace {
[[maybe_unused]] const bool registered =
    Platform::ProcessState::RegisterOwner("ModelRepository::GameModel",
                                          ModelRepository::GameModel) &&
    Platform::ProcessState::RegisterOwner("ModelRepository::EventsPool",
                                          ModelRepository::EventsPool) &&
    Platform::ProcessState::Register(
        "ModelRepository::testSpeedMultiplyer", [] { ModelRepository::testSpeedMultiplyer = 1.0f; },
        [] { return ModelRepository::testSpeedMultiplyer == 1.0f; });
}  // namespace

}  // namespace Tarvic::Core::Model
