#pragma once

#include "core/PopulationManager.h"
#include "ui/shared/Popup.h"

namespace Tarvic::Engine {
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI::MainScreen {

// The pop-up that tells the player the food balance turned. Its texts are
// fixed in the program, not looked up in the localization file.
//
// Template: "PositiveIcon", "NegativeIcon", "Title", "Text" (text labels),
// "CloseButton".
class PopulationAlertPopup : public Tarvic::UI::Popup {
public:
    using PopulationAlertType = Core::PopulationManager::PopulationAlertType;

    static constexpr const char* Template = "main/PopulationAlertPopup";
    // The picture of an alert: this prefix and the alert type's name.
    static constexpr const char* PicturePrefix = "Sprites/GameElements/Alert/";

    void Init(PopulationAlertType alertType);

    Engine::SceneObject* PositiveIcon = nullptr;
    Engine::SceneObject* NegativeIcon = nullptr;
    Engine::TextLabel* Title = nullptr;
    Engine::TextLabel* Text = nullptr;

protected:
    void BindContent(Engine::TemplateBinding& binding) override;

private:
};

}  // namespace Tarvic::Scripts::UI::MainScreen
