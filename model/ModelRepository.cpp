/*
 * Defines the storage behind the global repository; both pointers start out null.
 */
#include "model/ModelRepository.h"

namespace Tarvic::Core::Model {

std::unique_ptr<Core::Model::GameModel> ModelRepository::GameModel;
std::unique_ptr<Core::Model::EventsPool> ModelRepository::EventsPool;
float ModelRepository::testSpeedMultiplyer = 1.0f;

}  // namespace Tarvic::Core::Model
