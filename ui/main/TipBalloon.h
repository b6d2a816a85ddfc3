#pragma once

#include "engine/View.h"

namespace Tarvic::Engine {
class Layout;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI::MainScreen {

// Shows the scene's pointed tip (Engine::Tip): the name of a resource's
// picture under the mouse or a held finger, in a dark label just below it,
// kept on the screen; hidden while nothing with a tip is pointed at.
//
// Template (assets/ui/main/TipBalloon.json): an element "Balloon", the label
// the view shows and hides, with a text label "Text" inside it.
class TipBalloon : public Engine::View {
public:
    // Room beside the text, on each side, in reference units.
    static constexpr float Padding = 14.0f;
    // From the pointed element's bottom edge.
    static constexpr float Gap = 6.0f;

    Engine::SceneObject* Balloon = nullptr;
    Engine::TextLabel* Text = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    Engine::Layout* layout = nullptr;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
