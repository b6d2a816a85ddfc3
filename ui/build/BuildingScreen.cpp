#include "ui/build/BuildingScreen.h"

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Grid.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "model/NewBadge.h"
#include "ui/build/BuildingCard.h"
#include "ui/build/BuildingItem.h"

namespace Tarvic::UI::BuildScreen {

using Core::GlobalRepository;
using Core::Model::Building;

void BuildingScreen::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("BuildingsItemsGrid", BuildingsItemsGrid)
        .Bind("BuildingCardPlace", BuildingCardPlace);
}

void BuildingScreen::Init() {
    // Without a model the list pointer stays null, so nothing below may run.
    if (GlobalRepository::GameModel == nullptr)
        return;
    GlobalRepository::GameModel->UpdateStatuses();
    PrepareBuildingsList();
    RenderBuildingsList();
    if (buildings->empty())
        return;
    RenderActiveCard(*buildings->front());
    // The list can hold buildings while no row exists, if the item template failed for each.
    if (!buildingsItems.empty())
        buildingsItems.front()->ShowSelectedBorder(true);
}

void BuildingScreen::PrepareBuildingsList() {
    buildings = &GlobalRepository::GameModel->GetBuildings();
}

// Appends without clearing, so a second call would double the rows.
void BuildingScreen::RenderBuildingsList() {
    for (const auto& building : *buildings) {
        auto* item = Engine::Templates::Create<BuildingItem>(ItemTemplate, *BuildingsItemsGrid);
        if (item == nullptr)
            continue;  // the template's error is in the log already
        buildingsItems.push_back(item);
        item->Init(*building, *this);
    }
}

void BuildingScreen::RenderActiveCard(Building& building) {
    // The old card goes first, so the place holds one live card at most.
    if (buildingCard != nullptr) {
        buildingCard->Owner().Destroy();
        buildingCard = nullptr;
    }
    if (GlobalRepository::GameModel != nullptr)
        GlobalRepository::GameModel->UpdateStatuses();
    buildingCard = Engine::Templates::Create<BuildingCard>(CardTemplate, *BuildingCardPlace);
    if (buildingCard != nullptr)
        buildingCard->Init(building);
}

void BuildingScreen::ShowBuilding(Building& building) {
    ResetItemBackgrounds();
    for (BuildingItem* item : buildingsItems) {
        if (item->GetBuilding() != &building)
            continue;
        item->ShowSelectedBorder(true);
        Reveal(*item);
    }
    RenderActiveCard(building);
}

void BuildingScreen::Reveal(const BuildingItem& item) {
    if (auto* grid = BuildingsItemsGrid->GetComponent<Engine::Grid>())
        grid->Reveal(item.Owner());
}

void BuildingScreen::ResetItemBackgrounds() {
    for (BuildingItem* item : buildingsItems)
        item->ShowSelectedBorder(false);
}

void BuildingScreen::OnClosedByPlayer() {
    Core::Model::NewBadge::Clear(Core::Model::NewBadge::Buildings);
}

}  // namespace Tarvic::UI::BuildScreen
