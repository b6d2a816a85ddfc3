#pragma once

#include <functional>

#include "core/SaveTransfer.h"
#include "ui/shared/Popup.h"

namespace Tarvic::Engine {
class Button;
class SceneObject;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// The end of the age: once every technology, building and upgrade is
// finished, a pop-up with the run's figures from the chronicle, shown once
// (the chronicle keeps that it was).
//
// Beside closing it, "Start a new tribe" asks as the settings do.
//
// Template (assets/ui/main/EndingPopup.json): list "Figures", "NewTribeButton",
// "CloseButton".
class EndingPopup : public Tarvic::UI::Popup {
public:
    static constexpr const char* Template = "main/EndingPopup";
    static constexpr const char* LineTemplate = "chronicle_screen_line";

    // Everything there is to finish is finished.
    static bool IsDue();
    void Init();
    // Opens the question before a new tribe over the pop-up.
    void StartNewTribe();

    // The game being played, as an export would carry it; set by the main scene.
    std::function<Core::SaveTransfer::Package()> currentGame;

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnOpened() override;

private:
    Engine::SceneObject* figures = nullptr;
    Engine::Button* newTribeButton = nullptr;
};

}  // namespace Tarvic::Scripts::UI
