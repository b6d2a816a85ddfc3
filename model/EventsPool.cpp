/*
 * Builds the pool of random events from a constant table and hands them out by chance or by label.
 * Init turns each row into a shared EffectEvent with one effect; the lookups then return pointers
 * to those same objects, so the stamps StartEvent writes on a drawn event are seen by everyone
 * holding it. Until Init has run, both lookups return nullptr.
 */
#include "model/EventsPool.h"

#include <algorithm>
#include <array>

#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Core::Model {

namespace {

using Label = EffectEvent::EventLabel;
using Type = EffectEvent::EventType;
using EffectType = Effect::EffectType;

// One event with its single effect. Simple rows have duration 0 and change the population; timed
// rows last 300 or 600 seconds and change the productivity.
struct CatalogueRow {
    Label label;
    bool isPositive;
    Type type;
    int duration;  // seconds
    EffectType effect;
    int amount;
};

// The pool order is not the label order: soulUp and diamonds come before migration.
constexpr std::array<CatalogueRow, 21> catalogue = {{
    {Label::forestFire, false, Type::simple, 0, EffectType::population, -15},
    {Label::eclipse, false, Type::timed, 600, EffectType::productivity, -10},
    {Label::flood, false, Type::simple, 0, EffectType::population, -15},
    {Label::pandemy, false, Type::simple, 0, EffectType::population, -20},
    {Label::noFoodLight, false, Type::timed, 600, EffectType::productivity, -10},
    {Label::noFoodHeavy, false, Type::timed, 600, EffectType::productivity, -20},
    {Label::ghostsBad, false, Type::timed, 300, EffectType::productivity, -15},
    {Label::cropsDied, false, Type::timed, 300, EffectType::productivity, -10},
    {Label::badHunt, false, Type::timed, 300, EffectType::productivity, -10},
    {Label::fight, false, Type::simple, 0, EffectType::population, -10},
    {Label::mineBad, false, Type::timed, 600, EffectType::productivity, -10},
    {Label::goodNeighbors, true, Type::timed, 300, EffectType::productivity, 10},
    {Label::moreFood, true, Type::simple, 0, EffectType::population, 10},
    {Label::goodOmens, true, Type::timed, 600, EffectType::productivity, 15},
    {Label::hotSummer, true, Type::timed, 600, EffectType::productivity, 15},
    {Label::soulUp, true, Type::timed, 300, EffectType::productivity, 20},
    {Label::diamonds, true, Type::timed, 600, EffectType::productivity, 10},
    {Label::migration, true, Type::simple, 0, EffectType::population, 15},
    {Label::berries, true, Type::simple, 0, EffectType::population, 15},
    {Label::trade, true, Type::simple, 0, EffectType::population, 10},
    {Label::group, true, Type::simple, 0, EffectType::population, 15},
}};

}  // namespace

// Appends without clearing, so it must run once per pool: a second call would list the events
// twice. The stamps stay unset here; starting an event is left to whoever draws it.
void EventsPool::Init() {
    for (const CatalogueRow& row : catalogue) {
        auto event = std::make_shared<EffectEvent>();
        event->SetLabel(row.label);
        event->SetIsPositive(row.isPositive);
        event->SetType(row.type);
        event->SetDuration(row.duration);
        auto effect = std::make_unique<Effect>();
        effect->type = row.effect;
        effect->amount = row.amount;
        event->Effects().push_back(std::move(effect));
        events.push_back(std::move(event));
    }
}

std::shared_ptr<EffectEvent> EventsPool::GetRandomEvent() const {
    if (events.empty()) {
        Platform::Log::Error("the events pool is empty");
        return nullptr;
    }
    const int count = static_cast<int>(events.size());
    const int index = Platform::Services::GetRandom().Range(0, count);
    // The clamp keeps the index inside the list whatever the generator returns: with 21 events, a
    // 21 would become 20.
    return events[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
}

// A linear search for the first match. Each label has one row in the catalogue, so the pool order
// does not affect the result.
std::shared_ptr<EffectEvent> EventsPool::GetEventByLabel(EffectEvent::EventLabel label) const {
    for (const auto& event : events) {
        if (event->Label() == label)
            return event;
    }
    return nullptr;
}

}  // namespace Tarvic::Core::Model
