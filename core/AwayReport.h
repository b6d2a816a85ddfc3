#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/PopulationManager.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/EffectEvent.h"
#include "model/Tech.h"

namespace Tarvic::Core {

namespace Model {
class GameModel;
}

// What an absence brought, found by comparing the model as it was loaded (or
// as it was when the page was hidden) with the model after the catch-up: it
// is exactly what the game credited, and needs nothing in the save file.
struct AwayReport {
    // What the comparison needs of the model before the catch-up.
    struct Snapshot {
        std::vector<std::pair<Model::Tech::TechLabel, Model::Tech::TechStatus>> technologies;
        std::vector<std::pair<Model::Building::BuildingLabel, Model::Building::BuildingStatus>>
            buildings;
        struct Upgrade {
            Model::Building::BuildingLabel building;
            int level = 0;
            Model::Building::BuildingStatus status;
        };
        std::vector<Upgrade> upgrades;
        std::vector<std::pair<Model::Activity::ActivityLabel, Model::Activity::ActivityStatus>>
            activities;
        // The timed events then running; the same instances stay in the model.
        std::vector<std::shared_ptr<Model::EffectEvent>> timedEvents;
        float population = 0.0f;

        static Snapshot Take(const Model::GameModel& model);
    };

    struct Upgrade {
        Model::Building::BuildingLabel building;
        int level = 0;
        bool operator==(const Upgrade&) const = default;
    };
    struct Trip {
        Model::Activity::ActivityLabel activity;
        // Back with loot to pick from.
        bool lootWaiting = false;
        bool operator==(const Trip&) const = default;
    };

    // Absences shorter than this are not reported.
    static constexpr double MinimumSeconds = 60.0;

    double secondsAway = 0.0;
    std::vector<Model::Tech::TechLabel> research;
    std::vector<Model::Building::BuildingLabel> constructions;
    std::vector<Upgrade> upgrades;
    std::vector<Trip> trips;
    std::vector<std::shared_ptr<Model::EffectEvent>> eventsEnded;
    float populationBefore = 0.0f;
    float populationAfter = 0.0f;
    // The food balance now.
    float foodIncome = 0.0f;
    float foodConsume = 0.0f;
    PopulationManager::PopulationStatus foodStatus = PopulationManager::PopulationStatus::stable;

    // What finished, came back, grew or shrank (in whole people) and ran out
    // between the snapshot and the model as it is now.
    static AwayReport Compare(const Snapshot& before, const Model::GameModel& after,
                              double secondsAway, float foodPerPop = 1.0f);

    // Whole people, as the population bar shows them.
    int PeopleBefore() const;
    int PeopleAfter() const;
    bool PopulationChanged() const { return PeopleBefore() != PeopleAfter(); }
    // Nothing finished, came back, changed in the head count or ran out.
    bool IsEmpty() const;

    // The analytics parameters: seconds away and the count of each section.
    std::vector<std::pair<std::string, std::string>> AnalyticsParameters() const;
};

}  // namespace Tarvic::Core
