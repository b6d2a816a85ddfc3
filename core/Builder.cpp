/*
 * Adds one point to each building in progress when at least a second has passed since the last
 * tick, and finishes it once its points reach BuildingPoints().
 */
#include "core/Builder.h"

#include "core/GlobalRepository.h"
#include "model/Building.h"
#include "model/GameModel.h"
#include "platform/Services.h"

namespace Tarvic::Core {

void Builder::OnFirstFrame() {
    // Counting starts at the first frame, so the first point comes a second later at the earliest.
    lastTick = Platform::Now();
}

void Builder::OnFrame() {
    if (Platform::ElapsedBetween(lastTick, Platform::Now()).TotalMilliseconds() < 1000.0)
        return;
    lastTick = Platform::Now();
    auto& model = *GlobalRepository::GameModel;
    for (Model::Building* building :
         model.GetBuildings(Model::Building::BuildingStatus::inProgress)) {
        building->SetGeneratedBuildingPoints(building->GeneratedBuildingPoints() + 1.0f);
        if (building->GeneratedBuildingPoints() >= static_cast<float>(building->BuildingPoints())) {
            building->FinishBuilding();
            model.UpdateStatuses();
        }
    }
}

}  // namespace Tarvic::Core
