#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/Building.h"
#include "ui/shared/ScreenView.h"

namespace Tarvic::UI::BuildScreen {

class BuildingCard;
class BuildingItem;

// The building screen: every building in model order and one card. Opened
// by the bottom menu, which creates it from ScreenTemplate and calls Init().
class BuildingScreen : public ScreenView {
public:
    static constexpr const char* ScreenTemplate = "building_screen";
    static constexpr const char* ItemTemplate = "building_screen_item";
    static constexpr const char* CardTemplate = "building_screen_card";

    void Init();
    void RenderActiveCard(Core::Model::Building& building);
    void ResetItemBackgrounds();
    // Scrolls the list so that the item's row is seen whole: a larger text
    // size gives the list fewer rows than it has.
    void Reveal(const BuildingItem& item);
    // Selects the building's item and shows its card (a tap elsewhere that
    // opens this screen on one building).
    void ShowBuilding(Core::Model::Building& building);

    const std::vector<BuildingItem*>& Items() const { return buildingsItems; }
    BuildingCard* Card() const { return buildingCard; }

    Engine::SceneObject* BuildingsItemsGrid = nullptr;
    Engine::SceneObject* BuildingCardPlace = nullptr;

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnClosedByPlayer() override;

private:
    void PrepareBuildingsList();
    void RenderBuildingsList();

    BuildingCard* buildingCard = nullptr;
    // The model's own list, not a copy.
    const std::vector<std::unique_ptr<Core::Model::Building>>* buildings = nullptr;
    std::vector<BuildingItem*> buildingsItems;
};

}  // namespace Tarvic::UI::BuildScreen
