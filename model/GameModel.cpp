#include "model/GameModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/GameModelStorage.h"
#include "model/ModelMath.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"

namespace Tarvic::Core::Model {

// Both events are static, so a subscription belongs to no single model and outlasts the one that
// raised it.
Engine::Event<> GameModel::PopulationChanged;
Engine::Event<> GameModel::FoodIncomeChanged;

namespace {
[[maybe_unused]] const bool eventsRegistered =
    Tarvic::Platform::ProcessState::RegisterEvent("GameModel::PopulationChanged",
                                                  GameModel::PopulationChanged) &&
    Tarvic::Platform::ProcessState::RegisterEvent("GameModel::FoodIncomeChanged",
                                                  GameModel::FoodIncomeChanged);
}  // namespace

void GameModel::InvokeFoodIncomeChanged(const void* sender, const Engine::EventArgs& argument) {
    if (FoodIncomeChanged.HasSubscribers())
        FoodIncomeChanged.Raise(sender, argument);
}

GameModel::GameModel()
    : resourceInventory(std::make_unique<Model::ResourceInventory>()),
      chronicle(std::make_unique<Model::Chronicle>()) {}

GameModel::GameModel(Platform::Serialization::FromFile) {}

Chronicle& GameModel::History() {
    if (!chronicle)
        chronicle = std::make_unique<Model::Chronicle>();
    return *chronicle;
}

const Chronicle& GameModel::History() const {
    static const Model::Chronicle empty;
    return chronicle ? *chronicle : empty;
}

GameModel::~GameModel() = default;

void GameModel::Init() {
    CreateModel();
    UpdateStatuses();
}

void GameModel::Save() {
    NoteChange();
    if (saveHolds > 0) {
        saveHeld = true;
        return;
    }
    GameModelStorage::Save(*this);
}

GameModel::SaveHold::SaveHold(GameModel& model) : model_(model) {
    ++model_.saveHolds;
}

GameModel::SaveHold::~SaveHold() {
    // Holds nest: with two alive, the inner one brings the count from 2 to 1 and writes nothing,
    // and the outer one brings it to 0 and saves. The count drops before Save is called, or that
    // save would be held as well. The flag is cleared so that a later hold without a request
    // writes nothing.
    if (--model_.saveHolds == 0 && model_.saveHeld) {
        model_.saveHeld = false;
        model_.Save();
    }
}

// Stored in universal time, so a change of time zone between two sessions does not shift the
// moment.
void GameModel::SetPointsProcessorLastTick(Platform::DateTime tick) {
    pointsProcessorLastTick = tick.ToUniversalTime();
}

void GameModel::SetPopulationProcessorLastTick(Platform::DateTime tick) {
    populationProcessorLastTick = tick.ToUniversalTime();
}

void GameModel::SetPointsProcessorLatestCredited(Platform::DateTime moment) {
    pointsProcessorLatestCredited = moment.ToUniversalTime();
}

void GameModel::SetPopulationProcessorLatestCredited(Platform::DateTime moment) {
    populationProcessorLatestCredited = moment.ToUniversalTime();
}

void GameModel::UpdateStatuses() {
    NoteChange();
    // One pass each, in this order; the order fixes only the order of the side
    // effects (badges in the first three, upgrade events in the last).
    for (const auto& tech : technologies)
        tech->UpdateStatus();
    for (const auto& building : buildings)
        building->UpdateStatus();
    for (const auto& activity : activities)
        activity->UpdateStatus();
    for (const auto& building : buildings) {
        for (const auto& upgrade : building->Upgrades())
            upgrade->UpdateStatus();
    }
    // Every finish ends in a refresh: the chronicle dates it here.
    History().NoteFinishes(*this, Platform::Now());
    Save();
}

void GameModel::MakeModelUpgrades() {
    Platform::Log::Info("version:" + std::to_string(version));
    // Upgrade1 sets the version to 1, so its layer is added once per world. A second run would
    // append the same food effects and building upgrades again.
    if (version <= 0)
        Upgrade1();
    UpdateStatuses();
    Save();
}

// The pointer stays owned by the model; nullptr means that no record carries the label.
Tech* GameModel::GetTechnologyByLabel(Tech::TechLabel label) const {
    for (const auto& tech : technologies) {
        if (tech->Label() == label)
            return tech.get();
    }
    return nullptr;
}

// The result is a snapshot in list order: a status that changes later neither adds to it nor
// removes from it.
std::vector<Tech*> GameModel::GetTechnologies(Tech::TechStatus status) const {
    std::vector<Tech*> result;
    for (const auto& tech : technologies) {
        if (tech->Status() == status)
            result.push_back(tech.get());
    }
    return result;
}

std::vector<Tech*> GameModel::GetTechnologies(Tech::TechCategory category,
                                              Tech::TechStatus status) const {
    std::vector<Tech*> result;
    for (const auto& tech : technologies) {
        if (tech->Category() == category && tech->Status() == status)
            result.push_back(tech.get());
    }
    return result;
}

Building* GameModel::GetBuildingByLabel(Building::BuildingLabel label) const {
    for (const auto& building : buildings) {
        if (building->Label() == label)
            return building.get();
    }
    return nullptr;
}

std::vector<Building*> GameModel::GetBuildings(Building::BuildingStatus status) const {
    std::vector<Building*> result;
    for (const auto& building : buildings) {
        if (building->Status() == status)
            result.push_back(building.get());
    }
    return result;
}

bool GameModel::HasInProgressUpgrades() const {
    return std::any_of(buildings.begin(), buildings.end(),
                       [](const std::unique_ptr<Building>& building) {
                           return building->GetInProgressUpgrade() != nullptr;
                       });
}

Resource* GameModel::GetResourceByLabel(Resource::ResourceLabel label) const {
    for (const auto& resource : resources) {
        if (resource->Label() == label)
            return resource.get();
    }
    return nullptr;
}

std::vector<Activity*> GameModel::GetActivities(Activity::ActivityStatus status) const {
    std::vector<Activity*> result;
    for (const auto& activity : activities) {
        if (activity->Status() == status)
            result.push_back(activity.get());
    }
    return result;
}

std::vector<Activity*> GameModel::GetNonStatusActivities(Activity::ActivityStatus status) const {
    std::vector<Activity*> result;
    for (const auto& activity : activities) {
        if (activity->Status() != status)
            result.push_back(activity.get());
    }
    return result;
}

Activity* GameModel::GetActivityByLabel(Activity::ActivityLabel label) const {
    for (const auto& activity : activities) {
        if (activity->Label() == label)
            return activity.get();
    }
    return nullptr;
}

// Finds buildings that name this technology among their requirements, whatever else they need. For
// agriculture these are the walls and the barn, although the walls also require the main
// fireplace.
std::vector<Building*> GameModel::GetUnlockedBuildingsBy(const Tech& tech) const {
    std::vector<Building*> result;
    for (const auto& building : buildings) {
        if (std::find(building->Requirements().Technologies().begin(),
                      building->Requirements().Technologies().end(),
                      tech.Label()) != building->Requirements().Technologies().end())
            result.push_back(building.get());
    }
    return result;
}

// The same search over required buildings: for the fireplace it finds the main fireplace.
std::vector<Building*> GameModel::GetUnlockedBuildingsBy(const Building& building) const {
    std::vector<Building*> result;
    for (const auto& candidate : buildings) {
        if (std::find(candidate->Requirements().Buildings().begin(),
                      candidate->Requirements().Buildings().end(),
                      building.Label()) != candidate->Requirements().Buildings().end())
            result.push_back(candidate.get());
    }
    return result;
}

void GameModel::SetPopulation(float value) {
    NoteChange();
    const bool gateCrossed = CrossesPopulationGate(populationf, value);
    populationf = value;
    // A gate reached (or lost) changes availability like a finish does: the
    // card unlocks and the badge rises now, not when a screen next opens.
    if (gateCrossed)
        UpdateStatuses();
    PopulationChanged.Raise(this, Engine::EventArgs{});
}

bool GameModel::CrossesPopulationGate(float from, float to) const {
    const double low = std::floor(static_cast<double>(std::min(from, to)));
    const double high = std::floor(static_cast<double>(std::max(from, to)));
    if (!(low < high))
        return false;
    // A requirement of n people is met from floor(p) >= n on.
    const auto within = [&](const Requirements& requirements) {
        const int needed = requirements.Population();
        return needed > 0 && low < needed && needed <= high;
    };
    for (const auto& tech : technologies) {
        if (within(tech->Requirements()))
            return true;
    }
    for (const auto& building : buildings) {
        if (within(building->Requirements()))
            return true;
        for (const auto& upgrade : building->Upgrades()) {
            if (within(upgrade->Requirements()))
                return true;
        }
    }
    for (const auto& activity : activities) {
        if (within(activity->Requirements()))
            return true;
        for (const auto& item : activity->Bucket()) {
            if (item->requirements && within(*item->requirements))
                return true;
        }
    }
    return false;
}

int GameModel::GetModificator(Effect::EffectType type) const {
    // Recomputed from scratch at every call: finished technologies, finished
    // buildings with their finished upgrades, then every listed event.
    std::int64_t sum = 0;
    for (const Tech* tech : GetTechnologies(Tech::TechStatus::finished)) {
        for (const auto& effect : tech->ResultEffects()) {
            if (effect->type == type)
                sum += effect->amount;
        }
    }
    for (const Building* building : GetBuildings(Building::BuildingStatus::finished)) {
        for (const auto& effect : building->GetEffectsWithUpgrades()) {
            if (effect->type == type)
                sum += effect->amount;
        }
    }
    // An event listed twice counts twice, and an expired one still counts until ClearExpiredEvents
    // drops it.
    for (const auto& event : activeEvents) {
        for (const auto& effect : event->Effects()) {
            if (effect->type == type)
                sum += effect->amount;
        }
    }
    // The sum runs in 64 bits so that it cannot wrap before it is narrowed to int.
    return ModelMath::Clamp(sum);
}

int GameModel::ProductivityModificator() const {
    return GetModificator(Effect::EffectType::productivity);
}

int GameModel::ResearchSpeedModificator() const {
    return GetModificator(Effect::EffectType::researchSpeed);
}

// Does not use GetModificator, because that would count events too. For example, the base of 50
// with religion and cooking finished, 25 each, gives 100.
int GameModel::GetPopulationLimit() const {
    // Finished technologies and finished buildings (with their finished
    // upgrades) raise the limit: a discovery's card promises it. Events do not.
    std::int64_t limit = basicPopulationLimit;
    for (const Tech* tech : GetTechnologies(Tech::TechStatus::finished)) {
        for (const auto& effect : tech->ResultEffects()) {
            if (effect->type == Effect::EffectType::populationLimit)
                limit += effect->amount;
        }
    }
    for (const Building* building : GetBuildings(Building::BuildingStatus::finished)) {
        for (const auto& effect : building->GetEffectsWithUpgrades()) {
            if (effect->type == Effect::EffectType::populationLimit)
                limit += effect->amount;
        }
    }
    return ModelMath::Clamp(limit);
}

// With the base of 5, gathering finished (5) and a bonfire without upgrades (2), the income is 12.
float GameModel::GetFoodIncome() const {
    return basicFoodIncome + static_cast<float>(GetModificator(Effect::EffectType::foodIncome));
}

void GameModel::AddEvent(std::shared_ptr<EffectEvent> eventItem) {
    if (!eventItem) {
        Platform::Log::Error("AddEvent without an event");
        return;
    }
    activeEvents.push_back(eventItem);
    History().NoteEvent(eventItem->Label());
    nextExpiry.reset();
    for (const auto& effect : eventItem->Effects()) {
        if (effect->type != Effect::EffectType::population)
            continue;
        SetPopulation(Population() + static_cast<float>(effect->amount));
        const auto limit = static_cast<float>(GetPopulationLimit());
        if (Population() > limit)
            SetPopulation(limit);
        if (Population() < 1.0f)
            SetPopulation(1.0f);
    }
    Save();
}

std::vector<std::shared_ptr<EffectEvent>> GameModel::GetActiveTimedEvents() const {
    std::vector<std::shared_ptr<EffectEvent>> result;
    for (const auto& event : activeEvents) {
        // Events whose time is up are left out here even while they are still listed.
        if (event->Type() == EffectEvent::EventType::timed &&
            event->RemainingTime() > Platform::TimeSpan())
            result.push_back(event);
    }
    // The stable sort keeps the listing order for equal start times, so an instance listed twice
    // gives two neighbouring entries.
    std::stable_sort(result.begin(), result.end(),
                     [](const auto& a, const auto& b) { return a->StartTime() > b->StartTime(); });
    return result;
}

void GameModel::ClearExpiredEvents() {
    const Platform::DateTime now = Platform::Now();
    if (nextExpiry && Platform::ElapsedBetween(*nextExpiry, now) < Platform::TimeSpan())
        return;
    std::vector<std::shared_ptr<EffectEvent>> timed;
    for (const auto& event : activeEvents) {
        if (event->Type() == EffectEvent::EventType::timed)
            timed.push_back(event);
    }
    bool removed = false;
    for (const auto& event : timed) {
        if (!event->IsFinished())
            continue;
        // One removal per listing: an instance listed twice goes in two steps.
        const auto at = std::find(activeEvents.begin(), activeEvents.end(), event);
        if (at != activeEvents.end()) {
            activeEvents.erase(at);
            removed = true;
        }
    }
    // The next look is when the first that is left ends.
    Platform::TimeSpan soonest(std::numeric_limits<std::int64_t>::max());
    for (const auto& event : activeEvents) {
        if (event->Type() == EffectEvent::EventType::timed)
            soonest = std::min(soonest, event->RemainingTime());
    }
    nextExpiry =
        Platform::DateTime(now.ToUniversalTime().Ticks(), Platform::DateTimeKind::Utc) + soonest;
    if (removed)
        Save();
}

}  // namespace Tarvic::Core::Model
