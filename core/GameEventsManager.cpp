/*
 * Strikes random events on a timer checked every frame. Once enough real time has passed, an event
 * is taken from the pool, started, added to the model, logged and shown; expired events are
 * cleared each frame whether or not one struck. The pool and the model come from the shared
 * repository, so both must be in place before frames run.
 */
#include "core/GameEventsManager.h"

#include <string>

#include "core/GlobalRepository.h"
#include "model/EffectEvent.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Core {

void GameEventsManager::OnFirstFrame() {
    lastEventTime = Platform::Now();
}

void GameEventsManager::OnFrame() {
    GenerateEvent();
    ClearTimedEvents();
}

void GameEventsManager::GenerateEvent() {
    // A new threshold is drawn on every frame, after the time is read.
    const double elapsed = GetSecondsDiff(lastEventTime);
    const int interval = GetEventsInterval();
    // The elapsed time must exceed the draw, so nothing strikes before 300 seconds. At 310 s a
    // draw of 305 strikes, while a draw of 400 leaves it to the next frame.
    if (elapsed > static_cast<double>(interval)) {
        // Restarted before the draw from the pool, so a null event still costs a full interval.
        lastEventTime = Platform::Now();
        CreateEvent();
        if (TopEvents != nullptr)
            TopEvents->UpdateEvents();
    }
}

void GameEventsManager::CreateEvent() {
    const std::shared_ptr<Model::EffectEvent> eventItem =
        GlobalRepository::EventsPool->GetRandomEvent();
    if (eventItem == nullptr)
        return;
    eventItem->StartEvent();
    GlobalRepository::GameModel->AddEvent(eventItem);
    ShowEvent(eventItem);
}

// Leaves lastEventTime alone, so a chosen strike does not put off the random ones.
void GameEventsManager::StrikeEvent(const std::shared_ptr<Model::EffectEvent>& eventItem) {
    eventItem->StartEvent();
    GlobalRepository::GameModel->AddEvent(eventItem);
    ShowEvent(eventItem);
    if (TopEvents != nullptr)
        TopEvents->UpdateEvents();
}

void GameEventsManager::ShowEvent(const std::shared_ptr<Model::EffectEvent>& eventItem) {
    Platform::Log::Info("event: " + std::string(Model::Labels::Name(eventItem->Label())));
    if (CreateEventPopup)
        CreateEventPopup(eventItem);
}

void GameEventsManager::ClearTimedEvents() {
    GlobalRepository::GameModel->ClearExpiredEvents();
}

double GameEventsManager::GetSecondsDiff(Platform::DateTime lastTime) const {
    return Platform::ElapsedBetween(lastTime, Platform::Now()).TotalSeconds();
}

int GameEventsManager::GetEventsInterval() const {
    return Platform::Services::GetRandom().Range(300, 420);
}

}  // namespace Tarvic::Core
