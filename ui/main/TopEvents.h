#pragma once

#include <string>
#include <vector>

#include "core/GameEventsManager.h"
#include "engine/Event.h"
#include "engine/View.h"

namespace Tarvic::Scripts::UI::MainScreen {

class TopEvent;

// The strip of active timed events with their countdowns, latest first.
// Rebuilt on its first frame and whenever the scheduler strikes an event.
//
// Template: "Grid", the parent of the items ("main/TopEvent" copies).
class TopEvents : public Engine::View, public Core::TopEventsView {
public:
    static constexpr const char* ItemTemplate = "main/TopEvent";

    void UpdateEvents() override;

    // The items now shown, in strip order.
    const std::vector<TopEvent*>& Items() const { return topEvents; }

    Engine::SceneObject* Grid = nullptr;
    std::string itemTemplate = ItemTemplate;
    // The scheduler that was handed this strip; told when the strip goes.
    Core::GameEventsManager* scheduler = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    friend class TopEvent;
    // The strip names its events: another language draws it again.
    Engine::Subscription<> updateLocale;
    void Render();
    void Clear();
    // An item that went away by itself (its event ran out).
    void Forget(const TopEvent& item);

    std::vector<TopEvent*> topEvents;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
