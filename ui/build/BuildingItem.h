#pragma once

#include "engine/View.h"
#include "model/Building.h"
#include "ui/shared/Watched.h"

namespace Tarvic::Engine {
class Image;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::UI::BuildScreen {

class BuildingScreen;

// One building in the screen's list. Polls its building every frame; shows
// the in-progress mark also while one of the building's upgrades runs.
//
// The item's own element is the button that selects it.
class BuildingItem : public Engine::View {
public:
    void Init(Core::Model::Building& building, BuildingScreen& buildingScreen);
    void ShowSelectedBorder(bool isShow);

    Core::Model::Building* GetBuilding() const { return building; }

    Engine::SceneObject* BorderSelected = nullptr;
    Engine::Image* Icon = nullptr;
    Engine::SceneObject* InProgress = nullptr;
    Engine::SceneObject* Active = nullptr;
    Engine::SceneObject* BackgroundRays = nullptr;
    Engine::SceneObject* Lock = nullptr;
    // Optional: the building's name under the icon (the text view reads it too).
    Engine::TextLabel* Caption = nullptr;
    // Optional: the building's picture, dimmed, inside Lock.
    Engine::Image* LockedIcon = nullptr;

    bool IsSelected() const { return selected; }

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    void Render();
    void OnTap();
    bool HasUpgradeInProgress() const;

    Core::Model::Building* building = nullptr;
    BuildingScreen* buildingScreen = nullptr;
    UI::Watched<Core::Model::Building::BuildingStatus> currentStatus{
        Core::Model::Building::BuildingStatus::inactive};
    bool upgradeInProgress = false;
    // Kept through redraws: a status change does not move the selection.
    bool selected = false;
};

}  // namespace Tarvic::UI::BuildScreen
