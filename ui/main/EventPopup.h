#pragma once

#include <memory>

#include "model/EffectEvent.h"
#include "ui/shared/Popup.h"

namespace Tarvic::Engine {
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::UI::TechScreen {
class EffectsList;
}

namespace Tarvic::Scripts::UI {

// Announces an event that just struck, or explains one tapped in the strip:
// good or bad mark, name, description and its effects.
//
// Template (assets/ui/main/EventPopup.json): "Good", "Bad", "Name",
// "Description" (text labels), "EffectsList" (an effects list), "CloseButton".
class EventPopup : public Tarvic::UI::Popup {
public:
    static constexpr const char* Template = "main/EventPopup";

    void Init(std::shared_ptr<Core::Model::EffectEvent> eventModel);

    const std::shared_ptr<Core::Model::EffectEvent>& EventModel() const { return eventModel; }

    Engine::SceneObject* Good = nullptr;
    Engine::SceneObject* Bad = nullptr;
    Engine::TextLabel* Name = nullptr;
    Engine::TextLabel* Description = nullptr;
    Tarvic::UI::TechScreen::EffectsList* EffectsList = nullptr;

protected:
    void BindContent(Engine::TemplateBinding& binding) override;

private:
    std::shared_ptr<Core::Model::EffectEvent> eventModel;
};

}  // namespace Tarvic::Scripts::UI
