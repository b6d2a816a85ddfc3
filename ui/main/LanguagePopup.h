#pragma once

#include "ui/shared/Popup.h"

namespace Tarvic::Scripts::UI {

// The choice of the language, opened from the settings: every language the
// game speaks by its own name, the one in use marked. A tap switches at once
// (every label follows through the locale's update) and closes the pop-up.
//
// Template (assets/ui/main/LanguagePopup.json): "Languages" (a list the
// main/LanguageItem copies go into, each with "Label" and "Mark"),
// "CloseButton".
class LanguagePopup : public Tarvic::UI::Popup {
public:
    static constexpr const char* Template = "main/LanguagePopup";
    static constexpr const char* ItemTemplate = "main/LanguageItem";

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnOpened() override;

private:
    Engine::SceneObject* languages = nullptr;
};

}  // namespace Tarvic::Scripts::UI
