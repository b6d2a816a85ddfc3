#pragma once

#include "engine/Event.h"
#include "engine/View.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/BuildingUpgradeEventAgrs.h"
#include "ui/shared/Watched.h"

namespace Tarvic::Engine {
class Button;
class Image;
class TextLabel;
}  // namespace Tarvic::Engine
namespace Tarvic::Scripts::UI {
class ProgressBar;
class RequirementsBlock;
}  // namespace Tarvic::Scripts::UI
namespace Tarvic::UI::TechScreen {
class EffectsList;
}

namespace Tarvic::UI::BuildScreen {

// The detail card of one building: build and upgrade buttons, level,
// requirements, effects and what it unlocks. One construction or upgrade runs
// at a time in the whole game; while one runs the card offers the locked
// variants of its buttons.
class BuildingCard : public Engine::View {
public:
    static constexpr const char* UnlockItemTemplate = "tech_screen_unlock";

    void Init(Core::Model::Building& building);
    void ClickBuildButton();
    void ClickUpgradeButton();

    Core::Model::Building* GetBuilding() const { return building; }
    bool IsLocked() const { return locked; }

    Engine::TextLabel* Name = nullptr;
    Engine::Image* Icon = nullptr;
    Engine::SceneObject* LockIcon = nullptr;
    Engine::TextLabel* CurrentUpgrade = nullptr;
    Scripts::UI::RequirementsBlock* RequirementsBlock = nullptr;
    Engine::Button* BuildButton = nullptr;
    Engine::SceneObject* BuildButtonLocked = nullptr;
    Engine::SceneObject* LockedButton = nullptr;
    Engine::Button* UpgradeButton = nullptr;
    Engine::SceneObject* UpgradeButtonLocked = nullptr;
    Scripts::UI::ProgressBar* Progressbar = nullptr;
    Engine::TextLabel* Description = nullptr;
    Engine::SceneObject* Unlocks = nullptr;
    Engine::SceneObject* UnlockedHeader = nullptr;
    TechScreen::EffectsList* Effects = nullptr;
    // Optional: before an upgrade, "Level 2 → 3" and what the next level adds.
    Engine::TextLabel* NextLevel = nullptr;
    TechScreen::EffectsList* NextEffects = nullptr;
    // How long the construction or the next upgrade takes, before it starts.
    Engine::TextLabel* Duration = nullptr;

    // No construction and no upgrade in progress anywhere: one may start.
    static bool IsQuiet();

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Render();
    void RenderUpgrade();
    void UpdateCurrentUpgrade();
    void RenderEffects();
    void ShowDuration(float points);
    void RenderNextLevel(const Core::Model::BuildingUpgrade& next, bool withEffects);
    void CreateUnlockEntries();
    void OnUpgradeStatusChanged(const void* sender,
                                const Core::Model::BuildingUpgradeEventAgrs& args);

    Core::Model::Building* building = nullptr;
    bool locked = false;
    bool unlockEntriesCreated = false;
    UI::Watched<Core::Model::Building::BuildingStatus> currentStatus{
        Core::Model::Building::BuildingStatus::inactive};
    Engine::Subscription<Core::Model::BuildingUpgradeEventAgrs> upgradeStatusChanged;
};

}  // namespace Tarvic::UI::BuildScreen
