#include "ui/shared/EffectsList.h"

#include "engine/TemplateError.h"
#include "engine/TextLabel.h"

namespace Tarvic::UI::TechScreen {

void EffectsList::BindElements(Engine::TemplateBinding& binding) {
    binding.BindChildren("Slots", effectsList);
}

void EffectsList::OnBound() {
    if (effectsList.empty())
        throw Engine::TemplateError("EffectsList on \"" + Owner().Path() +
                                    "\": \"Slots\" holds no text slot");
}

void EffectsList::Render(const std::vector<std::unique_ptr<Core::Model::Effect>>& models,
                         bool isGood) {
    for (std::size_t i = 0; i < effectsList.size(); ++i) {
        Engine::TextLabel& slot = *effectsList[i];
        if (i < models.size()) {
            slot.SetText(models[i]->Description());
            slot.SetTextColour(isGood ? GoodColour : BadColour);
        } else {
            slot.SetText(std::string());
        }
    }
}

}  // namespace Tarvic::UI::TechScreen
