#pragma once

#include "engine/View.h"

namespace Tarvic::Engine {
class Button;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// The keys of the window and the page and a gamepad's buttons, opened from
// the settings: each row what to press and what it does. Its texts are the
// template's captions alone.
//
// Template (assets/ui/main/KeysPopup.json): "Entries" (the rows),
// "CloseButton".
class KeysPopup : public Engine::View {
public:
    static constexpr const char* Template = "main/KeysPopup";

    void Close();

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnDestroy() override;

private:
    Engine::Button* closeButton = nullptr;
};

}  // namespace Tarvic::Scripts::UI
