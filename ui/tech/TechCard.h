#pragma once

#include "engine/View.h"
#include "model/Tech.h"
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

// The detail card of one technology, with the research button. One research
// runs at a time: while any technology is in progress the card offers the
// locked button instead.
class TechCard : public Engine::View {
public:
    static constexpr const char* UnlockItemTemplate = "tech_screen_unlock";

    void Init(Core::Model::Tech& tech);
    void ClickResearchButton();

    // Null until Init; the screen compares it with its list items to keep the selection through a
    // rebuild.
    Core::Model::Tech* GetTech() const { return tech; }
    bool IsLocked() const { return locked; }

    Engine::TextLabel* Name = nullptr;
    Engine::Image* Icon = nullptr;
    Engine::TextLabel* FullDescription = nullptr;
    Engine::SceneObject* LockIcon = nullptr;
    Engine::SceneObject* ResultsBlock = nullptr;
    Engine::Button* ResearchButton = nullptr;
    Engine::SceneObject* LockedButton = nullptr;
    Scripts::UI::ProgressBar* Progressbar = nullptr;
    Engine::SceneObject* ResearchButtonLocked = nullptr;
    Engine::SceneObject* UnlockedBuildingsHeader = nullptr;
    Engine::SceneObject* UnlockGrid = nullptr;
    EffectsList* Effects = nullptr;
    Scripts::UI::RequirementsBlock* RequirementsBlock = nullptr;
    // How long the research takes at the research speed of the moment,
    // before it starts.
    Engine::TextLabel* Duration = nullptr;
    // The list under the top, pulled up under the picture while no duration shows.
    Engine::SceneObject* Body = nullptr;

    // A research under way: no other may start (the card's rule).
    static bool IsAnyResearchRunning();

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    void Render();
    void ShowRequirements();
    void ShowDuration();
    void PlaceBody();
    void CreateUnlockItems();

    Core::Model::Tech* tech = nullptr;
    bool locked = false;
    bool unlockItemsCreated = false;
    float durationSpeed = 0.0f;
    float bodyTop = 0.0f;
    float bodyTopWithoutDuration = 0.0f;
    UI::Watched<Core::Model::Tech::TechStatus> currentStatus{
        Core::Model::Tech::TechStatus::inactive};
};

}  // namespace Tarvic::UI::TechScreen
