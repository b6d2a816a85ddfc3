#pragma once

#include <memory>
#include <vector>

#include "engine/Colour.h"
#include "engine/View.h"
#include "model/Effect.h"

namespace Tarvic::Engine {
class TextLabel;
}

namespace Tarvic::UI::TechScreen {

// A fixed set of text slots listing effects. Slots are never hidden, only
// emptied, so a list keeps its height whatever it shows. Shared by the
// technology card, the building card and the event pop-up.
//
// Template: an element "Slots" whose children are the slots: each carries a
// text label, or holds one named "Text" and a "Chip" drawn behind a filled
// slot (both effect colours are kept as the rules give them, so their
// background makes them readable). Slots in a flow that fits them to their
// text hug it; a new text places them again.
class EffectsList : public Engine::View {
public:
    // The two colours are part of the game's rules, not of a theme.
    static constexpr Engine::Colour GoodColour{127, 198, 164, 255};
    static constexpr Engine::Colour BadColour{214, 87, 128, 255};

    // Effect i goes into slot i; slots past the last effect are emptied and
    // keep their colour; effects past the last slot are not shown.
    void Render(const std::vector<std::unique_ptr<Core::Model::Effect>>& models, bool isGood);

    std::vector<Engine::TextLabel*> effectsList;
    // Per slot, its chip or nullptr.
    std::vector<Engine::SceneObject*> chips;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
};

}  // namespace Tarvic::UI::TechScreen
