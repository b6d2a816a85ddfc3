/*
 * Binds a single label and fills it with the building's name, read once when Init runs.
 */
#include "ui/shared/UnlockedBuilding.h"

#include "engine/TextLabel.h"

namespace Tarvic::UI::TechScreen {

void UnlockedBuilding::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Name", name);
}

void UnlockedBuilding::Init(const Core::Model::Building& building) {
    name->SetText(building.Name());
}

}  // namespace Tarvic::UI::TechScreen
