#pragma once

#include "core/PopulationManager.h"
#include "engine/View.h"

namespace Tarvic::Engine {
class Button;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI::MainScreen {

// The pop-up that tells the player the food balance turned. Its texts are
// fixed in the program, not looked up in the localization file.
//
// Template: "PositiveIcon", "NegativeIcon", "Title", "Text" (text labels),
// "CloseButton".
class PopulationAlertPopup : public Engine::View {
public:
    using PopulationAlertType = Core::PopulationManager::PopulationAlertType;

    static constexpr const char* Template = "main/PopulationAlertPopup";
    // The picture of an alert: this prefix and the alert type's name.
    static constexpr const char* PicturePrefix = "Sprites/GameElements/Alert/";

    void Init(PopulationAlertType alertType);
    // Destroys the pop-up.
    void Close();

    Engine::SceneObject* PositiveIcon = nullptr;
    Engine::SceneObject* NegativeIcon = nullptr;
    Engine::TextLabel* Title = nullptr;
    Engine::TextLabel* Text = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnDestroy() override;

private:
    Engine::Button* closeButton = nullptr;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
