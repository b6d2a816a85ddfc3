#include "ui/shared/EffectsList.h"

#include "engine/SceneObject.h"
#include "engine/TemplateError.h"
#include "engine/TextLabel.h"

namespace Tarvic::UI::TechScreen {

void EffectsList::BindElements(Engine::TemplateBinding& binding) {
    // A slot's text is its own label or that of its "Text"; its "Chip", if
    // any, is shown behind a filled slot.
    std::vector<Engine::SceneObject*> slots;
    binding.BindChildren("Slots", slots);
    // Emptied first so that binding again does not append a second set of slots.
    effectsList.clear();
    chips.clear();
    for (Engine::SceneObject* slot : slots) {
        auto* label = slot->GetComponent<Engine::TextLabel>();
        if (label == nullptr) {
            if (Engine::SceneObject* text = slot->FindChild("Text"))
                label = text->GetComponent<Engine::TextLabel>();
        }
        if (label == nullptr)
            throw Engine::TemplateError("EffectsList on \"" + Owner().Path() + "\": slot \"" +
                                        slot->Name() + "\" has no text label");
        effectsList.push_back(label);
        // Pushed even when null, so that chip i always belongs to label i.
        chips.push_back(slot->FindChild("Chip"));
    }
}

void EffectsList::OnBound() {
    if (effectsList.empty())
        throw Engine::TemplateError("EffectsList on \"" + Owner().Path() +
                                    "\": \"Slots\" holds no text slot");
}

void EffectsList::Render(const std::vector<std::unique_ptr<Core::Model::Effect>>& models,
                         bool isGood) {
    bool resized = false;
    for (std::size_t i = 0; i < effectsList.size(); ++i) {
        Engine::TextLabel& slot = *effectsList[i];
        const std::string before = slot.Text();
        if (i < models.size()) {
            slot.SetText(models[i]->Description());
            slot.SetTextColour(isGood ? GoodColour : BadColour);
        } else {
            slot.SetText(std::string());
        }
        if (i < chips.size() && chips[i] != nullptr)
            chips[i]->SetActive(i < models.size());
        resized = resized || slot.Text() != before;
    }
    // Chips that hug their text are placed anew when a text changes.
    if (resized)
        GetScene().MarkLayoutChanged();
}

}  // namespace Tarvic::UI::TechScreen
