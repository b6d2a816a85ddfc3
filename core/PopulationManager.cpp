#include "core/PopulationManager.h"

#include "platform/Log.h"

namespace Tarvic::Core {

PopulationManager* PopulationManager::instance = nullptr;

void PopulationManager::ShowAlertPopup(PopulationAlertType alert) {
    Platform::Log::Info("population alert " + std::to_string(static_cast<int>(alert)));
}

}  // namespace Tarvic::Core
