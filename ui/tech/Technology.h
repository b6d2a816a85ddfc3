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
}

namespace Tarvic::UI::TechScreen {

class TechScreen;

// One technology in the screen's list. Polls its technology every frame and
// redraws in full when the status differs from the one it drew.
//
// The item's own element is the button that selects it.
class Technology : public Engine::View {
public:
    void Init(Core::Model::Tech& tech, TechScreen& techScreen);
    void Render();
    void RenderClosed();
    void RenderOpened();
    void SetBackground();
    void SetSelectedBackground();
    // The selection stays on this item through its redraws (a status
    // change) until the screen moves it; SetBackground leaves it alone.
    void SetSelected(bool isSelected);
    bool IsSelected() const { return selected; }
    void UpdateView() { Render(); }

    Core::Model::Tech* GetTech() const { return tech; }

    Engine::SceneObject* OpenedCard = nullptr;
    Engine::SceneObject* ClosedCard = nullptr;
    Engine::SceneObject* ActiveBackground = nullptr;
    Engine::SceneObject* InactiveBackground = nullptr;
    Engine::SceneObject* FinishedBackground = nullptr;
    Engine::TextLabel* ClosedName = nullptr;
    Engine::TextLabel* Name = nullptr;
    Engine::Image* Icon = nullptr;
    Engine::TextLabel* Description = nullptr;
    Scripts::UI::ProgressBar* ProgressBar = nullptr;
    Engine::SceneObject* FinishedCheck = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    void OnTap();

    Core::Model::Tech* tech = nullptr;
    TechScreen* techScreen = nullptr;
    bool selected = false;
    UI::Watched<Core::Model::Tech::TechStatus> currentStatus{
        Core::Model::Tech::TechStatus::inactive};
};

}  // namespace Tarvic::UI::TechScreen
