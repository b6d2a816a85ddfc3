#pragma once

#include <memory>
#include <string>

#include "engine/View.h"
#include "model/EffectEvent.h"

namespace Tarvic::Engine {
class Button;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI::MainScreen {

class TopEvents;

// One active timed event in the strip: good or bad mark, name, countdown
// "mm:ss". Goes away on the frame its event runs out; a tap explains the
// event in a pop-up on the main canvas.
//
// Template: "Positive", "Negative", "Name", "Timer" (text labels), the
// item's own button.
class TopEvent : public Engine::View {
public:
    void Init(std::shared_ptr<Core::Model::EffectEvent> eventItem);

    // "09:05": the minutes and seconds of the time left (hours are not shown).
    static std::string FormatTime(Platform::TimeSpan remaining);

    const std::shared_ptr<Core::Model::EffectEvent>& EventModel() const { return eventModel; }

    Engine::SceneObject* Positive = nullptr;
    Engine::SceneObject* Negative = nullptr;
    Engine::TextLabel* Name = nullptr;
    Engine::TextLabel* Timer = nullptr;
    std::string eventPopupTemplate;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    friend class TopEvents;
    void PrintTime();
    void OnTap();

    // Shared with the model, which drops the event from its list once it
    // has run out while this item may still show it.
    std::shared_ptr<Core::Model::EffectEvent> eventModel;
    Engine::Button* button = nullptr;
    TopEvents* strip = nullptr;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
