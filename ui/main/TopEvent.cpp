/*
 * Shows one timed event and counts it down. Init must supply the event, and until then frames and
 * taps do nothing. OnFrame refreshes the time and destroys the item once the event is finished,
 * after which OnDestroy takes it off the strip that made it.
 */
#include "ui/main/TopEvent.h"

#include <cstdio>

#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "platform/TimeSpan.h"
#include "ui/main/EventPopup.h"
#include "ui/main/TopEvents.h"

namespace Tarvic::Scripts::UI::MainScreen {

void TopEvent::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Positive", Positive)
        .Bind("Negative", Negative)
        .Bind("Name", Name)
        .Bind("Timer", Timer);
    // Taken from the item's own element and allowed to be null; such an item still counts down but
    // cannot be tapped.
    button = Owner().GetComponent<Engine::Button>();
}

void TopEvent::OnBound() {
    eventPopupTemplate = UI::EventPopup::Template;
    if (button != nullptr)
        button->SetOnTap([this] { OnTap(); });
}

void TopEvent::Init(std::shared_ptr<Core::Model::EffectEvent> eventItem) {
    eventModel = std::move(eventItem);
    const bool good = eventModel->IsPositive();
    Positive->SetActive(good);
    Negative->SetActive(!good);
    Name->SetText(eventModel->Name());
    PrintTime();
}

std::string TopEvent::FormatTime(Platform::TimeSpan remaining) {
    // Components as a clock shows them; a span already past reads 00:00.
    std::int64_t ticks = remaining.Ticks();
    // The remainder of a negative number is negative in C++, so an overdue span would print minus
    // signs without this.
    if (ticks < 0)
        ticks = 0;
    // Whole minutes within the hour: 3725 seconds left are 62 minutes and 5 seconds, and 62 % 60
    // gives "02:05".
    const auto minutes = (ticks / Platform::TimeSpan::TicksPerMinute) % 60;
    const auto seconds = (ticks / Platform::TimeSpan::TicksPerSecond) % 60;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes),
                  static_cast<int>(seconds));
    return text;
}

void TopEvent::PrintTime() {
    Timer->SetText(FormatTime(eventModel->RemainingTime()));
}

void TopEvent::OnFrame() {
    if (!eventModel)
        return;
    PrintTime();
    if (eventModel->IsFinished())
        Owner().Destroy();
}

void TopEvent::OnDestroy() {
    // The strip clears this pointer before it removes items itself, so Forget runs only for an
    // item that ends by itself.
    if (strip != nullptr)
        strip->Forget(*this);
    strip = nullptr;
}

void TopEvent::OnTap() {
    if (!eventModel)
        return;
    Engine::SceneObject* canvas = GetScene().FindWithTag("MainCanvas");
    if (canvas == nullptr)
        return;
    if (auto* popup = Engine::Templates::Create<UI::EventPopup>(eventPopupTemplate, *canvas))
        popup->Init(eventModel);
}

}  // namespace Tarvic::Scripts::UI::MainScreen
