#include "ui/main/NextGoal.h"

#include <cmath>
#include <optional>

#include "core/GlobalRepository.h"
#include "model/GameModel.h"
#include "model/Requirements.h"
#include "services/LocalizationManager.h"
#include "ui/activities/ActivityCard.h"
#include "ui/build/BuildingCard.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/Wording.h"
#include "ui/tech/TechCard.h"

namespace Tarvic::Scripts::UI::MainScreen {

using Core::GlobalRepository;
using Core::Model::Activity;
using Core::Model::Building;
using Core::Model::BuildingUpgrade;
using Core::Model::Requirements;
using Core::Model::Tech;
using Tarvic::UI::Wording;
using Status = Building::BuildingStatus;

namespace {

bool TechnologiesAndBuildingsMet(const Requirements& requirements) {
    for (const Tech::TechLabel label : requirements.Technologies()) {
        if (!requirements.IsRequirementMet(label))
            return false;
    }
    for (const Building::BuildingLabel label : requirements.Buildings()) {
        if (!requirements.IsRequirementMet(label))
            return false;
    }
    return true;
}

// The people a locked record still waits for, when nothing else keeps it.
std::optional<int> GateOf(const Requirements& requirements) {
    if (requirements.Population() <= 0 || requirements.IsPopulationRequirementMet() ||
        !TechnologiesAndBuildingsMet(requirements))
        return std::nullopt;
    return requirements.Population();
}

int Held(const Core::Model::GameModel& model, Core::Model::Resource::ResourceLabel label) {
    // Read without the inventory's own look-up, which adds an empty entry.
    for (const auto& item : model.ResourceInventory().Inventory()) {
        if (item->label == label)
            return item->amount;
    }
    return 0;
}

// What the stock lacks of the requirements' resources, in their order.
std::vector<std::pair<Core::Model::Resource::ResourceLabel, int>> LackingOf(
    const Core::Model::GameModel& model, const Requirements& requirements) {
    std::vector<std::pair<Core::Model::Resource::ResourceLabel, int>> lacking;
    for (const auto& item : requirements.Resources()) {
        const int short_ = item->amount - Held(model, item->label);
        if (short_ > 0)
            lacking.emplace_back(item->label, short_);
    }
    return lacking;
}

// Whether these effects, once finished, raise what keeps a gate out of reach:
// the food income when the food stops the tribe short, else the limit.
bool Lifts(const std::vector<std::unique_ptr<Core::Model::Effect>>& effects,
           Core::PopulationManager::Reach::Outcome outcome) {
    using Type = Core::Model::Effect::EffectType;
    const Type wanted = outcome == Core::PopulationManager::Reach::Outcome::limitStops
                            ? Type::populationLimit
                            : Type::foodIncome;
    for (const auto& effect : effects) {
        if (effect->type == wanted && effect->amount > 0)
            return true;
    }
    return false;
}

bool AllFinished(const Core::Model::GameModel& model) {
    for (const auto& tech : model.GetTechnologies()) {
        if (tech->Status() != Tech::TechStatus::finished)
            return false;
    }
    for (const auto& building : model.GetBuildings()) {
        if (building->Status() != Status::finished || building->GetNextUpgrade() != nullptr)
            return false;
    }
    return true;
}

std::string Name(const NextGoal& goal) {
    if (goal.upgrade != nullptr && goal.building != nullptr)
        return Wording::Fill(
            Wording::Text("goal_upgrade_name"),
            {{"name", goal.building->Name()}, {"level", Wording::Number(goal.upgrade->Level())}});
    if (goal.tech != nullptr)
        return goal.tech->Name();
    if (goal.building != nullptr)
        return goal.building->Name();
    if (goal.activity != nullptr)
        return goal.activity->Name();
    return std::string();
}

// A time kept on one line: "4 h 30 min" never breaks after "4 h 30".
std::string Unbroken(std::string text) {
    std::string kept;
    for (const char c : text)
        kept += c == ' ' ? std::string("\u00a0") : std::string(1, c);
    return kept;
}

std::string Counted(const char* key, long long n) {
    const auto* manager = Memdra::Localization::LocalizationManager::instance;
    return manager != nullptr ? manager->GetCountedValue(key, n) : std::to_string(n);
}

}  // namespace

NextGoal NextGoal::Find(float foodPerPop, const std::vector<RunningTasks::Task>& running) {
    NextGoal goal;
    const auto* model = GlobalRepository::GameModel.get();
    if (model == nullptr)
        return goal;

    // The end of the age: trips could still go out, but toward nothing.
    if (AllFinished(*model)) {
        goal.kind = Kind::complete;
        return goal;
    }

    // 1. What can be started, as the cards allow it.
    if (!Tarvic::UI::TechScreen::TechCard::IsAnyResearchRunning()) {
        for (const auto& tech : model->GetTechnologies()) {
            if (tech->Status() == Tech::TechStatus::active) {
                goal.kind = Kind::research;
                goal.tech = tech.get();
                return goal;
            }
        }
    }
    using Tarvic::UI::BuildScreen::BuildingCard;
    if (BuildingCard::IsQuiet()) {
        for (const auto& building : model->GetBuildings()) {
            if (building->Status() == Status::active) {
                goal.kind = Kind::build;
                goal.building = building.get();
                return goal;
            }
        }
        for (const auto& building : model->GetBuildings()) {
            const BuildingUpgrade* next = building->GetNextUpgrade();
            if (building->Status() == Status::finished && next != nullptr &&
                next->Status() == Status::active) {
                goal.kind = Kind::upgrade;
                goal.building = building.get();
                goal.upgrade = next;
                return goal;
            }
        }
    }
    // 2. The nearest gate; technologies before buildings at the same count.
    const auto consider = [&goal](const Requirements& requirements, Tech* gatedTech,
                                  Building* gatedBuilding) {
        const std::optional<int> gate = GateOf(requirements);
        if (gate && (goal.kind != Kind::gate || *gate < goal.people)) {
            goal.kind = Kind::gate;
            goal.people = *gate;
            goal.tech = gatedTech;
            goal.building = gatedBuilding;
        }
    };
    for (const auto& tech : model->GetTechnologies()) {
        if (tech->Status() == Tech::TechStatus::inactive)
            consider(tech->Requirements(), tech.get(), nullptr);
    }
    for (const auto& building : model->GetBuildings()) {
        if (building->Status() == Status::inactive)
            consider(building->Requirements(), nullptr, building.get());
    }
    // 3. Only resources lacking: new buildings first, then the next upgrades;
    // `wanted` keeps those that pass it.
    const auto lacks = [&goal, model](const auto& wanted) {
        for (const auto& candidate : model->GetBuildings()) {
            if (candidate->Status() == Status::inactive &&
                candidate->Requirements().IsNonResourceRequirementsMet() &&
                wanted(candidate->ResultEffects())) {
                goal.lacking = LackingOf(*model, candidate->Requirements());
                if (!goal.lacking.empty()) {
                    goal.kind = Kind::lacks;
                    goal.tech = nullptr;
                    goal.building = candidate.get();
                    return true;
                }
            }
        }
        for (const auto& candidate : model->GetBuildings()) {
            const BuildingUpgrade* next = candidate->GetNextUpgrade();
            if (candidate->Status() == Status::finished && next != nullptr &&
                next->Status() == Status::inactive && wanted(next->ResultEffects())) {
                goal.lacking = LackingOf(*model, next->Requirements());
                if (!goal.lacking.empty()) {
                    goal.kind = Kind::lacks;
                    goal.tech = nullptr;
                    goal.building = candidate.get();
                    goal.upgrade = next;
                    return true;
                }
            }
        }
        return false;
    };
    if (goal.kind == Kind::gate) {
        const float population = model->Population();
        goal.peopleNow = static_cast<int>(std::floor(static_cast<double>(population)));
        goal.reach = Core::PopulationManager::PredictReach(
            population, model->GetFoodIncome(), model->PopulationLimit(), foodPerPop, goal.people);
        // A gate the tribe cannot reach is not waited for: what it lacks to
        // raise the food (or the limit) is the way there.
        const auto outcome = goal.reach.outcome;
        if (outcome != Core::PopulationManager::Reach::Outcome::reached) {
            const NextGoal gate = goal;
            if (lacks([outcome](const auto& effects) { return Lifts(effects, outcome); }))
                return goal;
            goal = gate;
        }
        return goal;
    }
    if (lacks([](const auto&) { return true; }))
        return goal;

    // 4. The trips: loot to choose, then one to send.
    for (const auto& activity : model->GetActivities()) {
        if (activity->Status() == Activity::ActivityStatus::finished) {
            goal.kind = Kind::loot;
            goal.activity = activity.get();
            return goal;
        }
    }
    if (Tarvic::ActivityCard::IsUnlocked()) {
        for (const auto& activity : model->GetActivities()) {
            if (activity->Status() == Activity::ActivityStatus::active) {
                goal.kind = Kind::trip;
                goal.activity = activity.get();
                return goal;
            }
        }
    }

    // 5. What finishes first of the work under way (one without a speed last).
    std::optional<double> soonest;
    for (const RunningTasks::Task& task : running) {
        const std::optional<double> seconds =
            ProgressBar::SecondsLeft(task.current, task.total, task.pointsPerSecond);
        const bool first = goal.kind != Kind::running;
        if (!first && !(seconds && (!soonest || *seconds < *soonest)))
            continue;
        goal.kind = Kind::running;
        goal.task = task;
        goal.tech = task.tech;
        goal.building = task.building;
        goal.upgrade = task.upgrade;
        goal.activity = task.activity;
        goal.secondsLeft = WholeSecondsLeft(task);
        soonest = seconds;
    }
    return goal;
}

long long NextGoal::WholeSecondsLeft(const RunningTasks::Task& task) {
    const std::optional<double> seconds =
        ProgressBar::SecondsLeft(task.current, task.total, task.pointsPerSecond);
    return seconds ? static_cast<long long>(*seconds) : -1;
}

std::string NextGoal::Text() const {
    const std::string name = Name(*this);
    switch (kind) {
        case Kind::none:
            return std::string();
        case Kind::research:
            return Wording::Fill(Wording::Text("goal_research"), {{"name", name}});
        case Kind::build:
            return Wording::Fill(Wording::Text("goal_build"), {{"name", name}});
        case Kind::upgrade:
            return Wording::Fill(Wording::Text("goal_upgrade"), {{"name", name}});
        case Kind::loot:
            return Wording::Fill(Wording::Text("goal_loot"), {{"name", name}});
        case Kind::trip:
            return Wording::Fill(Wording::Text("goal_trip"), {{"name", name}});
        case Kind::gate: {
            using Outcome = Core::PopulationManager::Reach::Outcome;
            const char* key = reach.outcome == Outcome::reached      ? "goal_gate_time"
                              : reach.outcome == Outcome::limitStops ? "goal_gate_room"
                                                                     : "goal_gate_food";
            const auto* model = GlobalRepository::GameModel.get();
            return Wording::Fill(
                Wording::Text(key),
                {{"name", name},
                 {"people", Counted("goal_people", people)},
                 {"now", Wording::Number(peopleNow)},
                 {"time", Unbroken(Wording::Duration(60.0 * reach.minutes))},
                 {"limit", Wording::Number(model != nullptr ? model->PopulationLimit() : 0)}});
        }
        case Kind::lacks: {
            std::string list;
            const auto* model = GlobalRepository::GameModel.get();
            for (const auto& [label, amount] : lacking) {
                const auto* resource =
                    model != nullptr ? model->GetResourceByLabel(label) : nullptr;
                if (!list.empty())
                    list += Wording::Text("goal_lack_separator");
                list += Wording::Fill(
                    Wording::Text("goal_lack_item"),
                    {{"amount", Wording::Number(amount)},
                     {"resource", resource != nullptr ? resource->Name() : std::string("--")}});
            }
            return Wording::Fill(Wording::Text("goal_lacks"), {{"name", name}, {"list", list}});
        }
        case Kind::running:
            if (secondsLeft < 0)
                return Wording::Fill(Wording::Text("goal_running"), {{"name", name}});
            return Wording::Fill(
                Wording::Text("goal_running_time"),
                {{"name", name},
                 {"time", Unbroken(Wording::Duration(static_cast<double>(secondsLeft)))}});
        case Kind::complete:
            return Wording::Text("goal_complete");
    }
    return std::string();
}

}  // namespace Tarvic::Scripts::UI::MainScreen
