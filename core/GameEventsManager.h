#pragma once

#include <functional>
#include <memory>

#include "engine/Component.h"
#include "platform/DateTime.h"

namespace Tarvic::Core {

namespace Model {
class EffectEvent;
}

// The strip of active timed events on the main screen, as the scheduler sees it.
class TopEventsView {
public:
    virtual ~TopEventsView() = default;
    virtual void UpdateEvents() = 0;
};

// Strikes a random event a little more than every five minutes while the game
// is on screen, shows it, and clears the timed events that ran out.
class GameEventsManager : public Engine::Component {
public:
    // Opens the event pop-up for a struck event under the pop-up place; set by
    // the scene's view setup.
    using EventPopupFactory = std::function<void(const std::shared_ptr<Model::EffectEvent>&)>;

    EventPopupFactory CreateEventPopup;
    // The strip of active events; may stay null (headless runs, tests).
    TopEventsView* TopEvents = nullptr;

    // Starts the event, adds it to the model and shows it, as a strike does.
    // The driver uses it to strike a chosen event.
    void StrikeEvent(const std::shared_ptr<Model::EffectEvent>& eventItem);

    Platform::DateTime LastEventTime() const { return lastEventTime; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void GenerateEvent();
    void CreateEvent();
    void ClearTimedEvents();
    double GetSecondsDiff(Platform::DateTime lastTime) const;
    int GetEventsInterval() const;
    void ShowEvent(const std::shared_ptr<Model::EffectEvent>& eventItem);

    Platform::DateTime lastEventTime;
};

}  // namespace Tarvic::Core
