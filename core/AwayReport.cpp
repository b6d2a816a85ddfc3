/*
 * Works out what an absence changed by holding a snapshot of the model against the same model
 * after the catch-up. Take has to run before the time away is credited, or the changes are already
 * in the snapshot and nothing shows. Compare walks the snapshot's entries rather than the model's,
 * so a record that exists only afterwards is not reported. The remaining methods only read the
 * filled report.
 */
#include "core/AwayReport.h"

#include <algorithm>
#include <cmath>

#include "model/BuildingUpgrade.h"
#include "model/GameModel.h"

namespace Tarvic::Core {

using Model::Activity;
using Model::Building;
using Model::Tech;

AwayReport::Snapshot AwayReport::Snapshot::Take(const Model::GameModel& model) {
    Snapshot snapshot;
    for (const auto& tech : model.GetTechnologies())
        snapshot.technologies.emplace_back(tech->Label(), tech->Status());
    for (const auto& building : model.GetBuildings()) {
        snapshot.buildings.emplace_back(building->Label(), building->Status());
        for (const auto& upgrade : building->Upgrades())
            snapshot.upgrades.push_back({building->Label(), upgrade->Level(), upgrade->Status()});
    }
    for (const auto& activity : model.GetActivities())
        snapshot.activities.emplace_back(activity->Label(), activity->Status());
    for (const auto& eventItem : model.ActiveEvents()) {
        // An event can stand in the active list more than once; keeping one entry stops Compare
        // from reporting its end twice.
        if (eventItem->Type() == Model::EffectEvent::EventType::timed &&
            std::find(snapshot.timedEvents.begin(), snapshot.timedEvents.end(), eventItem) ==
                snapshot.timedEvents.end())
            snapshot.timedEvents.push_back(eventItem);
    }
    snapshot.population = model.Population();
    return snapshot;
}

AwayReport AwayReport::Compare(const Snapshot& before, const Model::GameModel& after,
                               double secondsAway, float foodPerPop) {
    AwayReport report;
    report.secondsAway = secondsAway;

    // Records are matched by label: a model keeps one record per label.
    for (const auto& [label, status] : before.technologies) {
        const Tech* tech = after.GetTechnologyByLabel(label);
        // Only a step into finished counts, so research that was already finished before the
        // absence is left out.
        if (tech != nullptr && status != Tech::TechStatus::finished &&
            tech->Status() == Tech::TechStatus::finished)
            report.research.push_back(label);
    }
    for (const auto& [label, status] : before.buildings) {
        const Building* building = after.GetBuildingByLabel(label);
        if (building != nullptr && status != Building::BuildingStatus::finished &&
            building->Status() == Building::BuildingStatus::finished)
            report.constructions.push_back(label);
    }
    for (const auto& was : before.upgrades) {
        const Building* building = after.GetBuildingByLabel(was.building);
        if (building == nullptr || was.status == Building::BuildingStatus::finished)
            continue;
        for (const auto& upgrade : building->Upgrades()) {
            // Within a building the level identifies the upgrade, and the break below keeps it to
            // one entry.
            if (upgrade->Level() == was.level &&
                upgrade->Status() == Building::BuildingStatus::finished) {
                report.upgrades.push_back({was.building, was.level});
                break;
            }
        }
    }
    for (const auto& [label, status] : before.activities) {
        const Activity* activity = after.GetActivityByLabel(label);
        // Leaving inProgress is what brings a trip into the report, whatever status follows; an
        // activity that was not under way in the snapshot is skipped.
        if (activity == nullptr || status != Activity::ActivityStatus::inProgress ||
            activity->Status() == Activity::ActivityStatus::inProgress)
            continue;
        // A trip that came back with no loot is still reported, with this flag false.
        const bool waiting = activity->Status() == Activity::ActivityStatus::finished &&
                             !activity->GetLoot().empty();
        report.trips.push_back({label, waiting});
    }
    for (const auto& eventItem : before.timedEvents) {
        // The catch-up's frame clears what ran out; one that is still listed
        // twice goes in a later frame, but it ran out all the same.
        const auto& active = after.ActiveEvents();
        // The search compares pointers, not labels, so it depends on the model keeping the same
        // event objects. The snapshot shares ownership, so an event the model has dropped can
        // still be put in the report.
        if (std::find(active.begin(), active.end(), eventItem) == active.end() ||
            eventItem->IsFinished())
            report.eventsEnded.push_back(eventItem);
    }

    report.populationBefore = before.population;
    report.populationAfter = after.Population();
    report.foodIncome = after.GetFoodIncome();
    // Consumption uses the fractional population: 12.5 people at 1.0 food each need 12.5, although
    // the head count says 12.
    report.foodConsume = after.Population() * foodPerPop;
    report.foodStatus = PopulationManager::StatusOf(report.foodIncome, report.foodConsume);
    return report;
}

int AwayReport::PeopleBefore() const {
    return static_cast<int>(std::floor(populationBefore));
}

int AwayReport::PeopleAfter() const {
    return static_cast<int>(std::floor(populationAfter));
}

// The food figures and the time away play no part, so a report with nothing but a new food balance
// is empty.
bool AwayReport::IsEmpty() const {
    return research.empty() && constructions.empty() && upgrades.empty() && trips.empty() &&
           eventsEnded.empty() && !PopulationChanged();
}

std::vector<std::pair<std::string, std::string>> AwayReport::AnalyticsParameters() const {
    const auto count = [](std::size_t n) { return std::to_string(n); };
    const auto waiting = std::count_if(trips.begin(), trips.end(),
                                       [](const Trip& trip) { return trip.lootWaiting; });
    // Values go out as text in whole units: 75.9 seconds away becomes "75".
    return {
        {"seconds_away", std::to_string(static_cast<std::int64_t>(std::floor(secondsAway)))},
        {"research", count(research.size())},
        {"constructions", count(constructions.size())},
        {"upgrades", count(upgrades.size())},
        {"trips", count(trips.size())},
        {"loot_waiting", count(static_cast<std::size_t>(waiting))},
        {"events_ended", count(eventsEnded.size())},
        {"population_before", std::to_string(PeopleBefore())},
        {"population_after", std::to_string(PeopleAfter())},
    };
}

}  // namespace Tarvic::Core
