#pragma once

#include "engine/View.h"

namespace Tarvic::Engine {
class Button;
class SceneObject;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// The end of the age: once every technology, building and upgrade is
// finished, a pop-up with the run's figures from the chronicle, shown once
// (the chronicle keeps that it was).
//
// Template (assets/ui/main/EndingPopup.json): list "Figures", "CloseButton".
class EndingPopup : public Engine::View {
public:
    static constexpr const char* Template = "main/EndingPopup";
    static constexpr const char* LineTemplate = "chronicle_screen_line";

    // Everything there is to finish is finished.
    static bool IsDue();
    void Init();
    void Close();

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnDestroy() override;

private:
    Engine::SceneObject* figures = nullptr;
    Engine::Button* closeButton = nullptr;
};

}  // namespace Tarvic::Scripts::UI
