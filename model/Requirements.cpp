/*
 * Decides whether conditions on technologies, buildings, stock and population hold at this moment.
 * Nothing is cached: the checks ask the current model afresh, so answers change as the game moves
 * on. The list checks run the single-entry checks over their entries, and an empty list passes.
 */
#include "model/Requirements.h"

#include <algorithm>

#include "model/CurrentModel.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/ModelMath.h"
#include "platform/Log.h"

namespace Tarvic::Core::Model {

Requirements& Requirements::AddResource(Resource::ResourceLabel label, int amount) {
    auto item = std::make_unique<ResourceInventoryItem>();
    item->label = label;
    item->amount = amount;
    resources.push_back(std::move(item));
    return *this;
}

bool Requirements::IsRequirementMet(Tech::TechLabel label) const {
    const GameModel* model = CurrentModel();
    if (model == nullptr)
        return false;
    const Tech* tech = model->GetTechnologyByLabel(label);
    // A label the model does not know counts as unmet, so whatever depends on it stays locked; the
    // log entry tells why.
    if (tech == nullptr) {
        Platform::Log::Error(Labels::Compose("requirement names a missing technology: ", label));
        return false;
    }
    return tech->Status() == Tech::TechStatus::finished;
}

bool Requirements::IsRequirementMet(Building::BuildingLabel label) const {
    const GameModel* model = CurrentModel();
    if (model == nullptr)
        return false;
    const Building* building = model->GetBuildingByLabel(label);
    if (building == nullptr) {
        Platform::Log::Error(Labels::Compose("requirement names a missing building: ", label));
        return false;
    }
    return building->Status() == Building::BuildingStatus::finished;
}

bool Requirements::IsRequirementMet(const ResourceInventoryItem& item) const {
    // Not const, unlike in the other checks, because reading an amount may add a stock entry.
    GameModel* model = CurrentModel();
    if (model == nullptr)
        return false;
    return model->ResourceInventory().GetAmount(item.label) >= item.amount;
}

bool Requirements::IsPopulationRequirementMet() const {
    // No population demand passes before the model is looked up, so it holds even without one.
    if (population == 0)
        return true;
    const GameModel* model = CurrentModel();
    if (model == nullptr)
        return false;
    // With 50 needed, 49.9 people count as 49 and fail.
    return ModelMath::FloorToInt(model->Population()) >= population;
}

bool Requirements::AreTechnologiesMet() const {
    return std::all_of(technologies.begin(), technologies.end(),
                       [this](Tech::TechLabel label) { return IsRequirementMet(label); });
}

bool Requirements::AreBuildingsMet() const {
    return std::all_of(buildings.begin(), buildings.end(),
                       [this](Building::BuildingLabel label) { return IsRequirementMet(label); });
}

bool Requirements::AreResourcesMet() const {
    return std::all_of(resources.begin(), resources.end(),
                       [this](const std::unique_ptr<ResourceInventoryItem>& item) {
                           return IsRequirementMet(*item);
                       });
}

bool Requirements::IsAllRequirementsMet() const {
    // The order matters beyond speed: the stock is not read, and gains no entries, until
    // technologies and buildings are met.
    return AreTechnologiesMet() && AreBuildingsMet() && AreResourcesMet() &&
           IsPopulationRequirementMet();
}

bool Requirements::IsNonResourceRequirementsMet() const {
    return AreTechnologiesMet() && AreBuildingsMet() && IsPopulationRequirementMet();
}

}  // namespace Tarvic::Core::Model
