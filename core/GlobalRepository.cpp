/*
 * Gives the shared slots their starting values: null pointers and normal speed.
 */
#include "core/GlobalRepository.h"

namespace Tarvic::Core {

std::unique_ptr<Model::GameModel> GlobalRepository::GameModel;
std::unique_ptr<Model::EventsPool> GlobalRepository::EventsPool;
float GlobalRepository::testSpeedMultiplyer = 1.0f;

}  // namespace Tarvic::Core
