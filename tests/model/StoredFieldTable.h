#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tarvic::Testing {

// Field names per class, in order, as the file must hold them.
inline const std::vector<std::pair<std::string, std::vector<std::string>>> storedFields = {
    {"GameModel",
     {"version", "technologies", "buildings", "resources", "activities", "resourceInventory",
      "basicFoodIncome", "activeEvents", "population", "populationf", "basicPopulationLimit",
      "pointsProcessorLastTick", "populationProcessorLastTick", "pointsProcessorLatestCredited",
      "populationProcessorLatestCredited", "chronicle"}},
    {"Tech",
     {"resultEffects", "researchPoints", "generatedResearchPoints", "label", "requirements",
      "category", "status", "openedBuilding", "researchStartTime"}},
    {"Building",
     {"resultEffects", "buildingPoints", "label", "requirements", "generatedBuildingPoints",
      "upgrades", "status"}},
    {"BuildingUpgrade",
     {"level", "resultEffects", "buildingPoints", "requirements", "status",
      "generatedBuildingPoints", "Building", "GeneratedPoints"}},
    {"Activity",
     {"processPointsTotal", "processPointsCurrent", "status", "requirements", "label", "bucket",
      "currentLootList"}},
    {"BucketItem", {"resource", "amount", "status", "requirements"}},
    {"Requirements", {"technologies", "buildings", "resources", "population"}},
    {"Resource", {"label"}},
    {"ResourceInventory", {"inventory"}},
    {"ResourceInventoryItem", {"label", "amount"}},
    {"Effect", {"type", "amount"}},
    {"EffectEvent",
     {"isPositive", "label", "type", "effects", "duration", "startTime", "finishTime"}},
    {"Chronicle",
     {"origin",
      "sampleMinutes",
      "samplePeople",
      "sampleLimits",
      "sampleFood",
      "sampleAway",
      "finishMinutes",
      "finishCodes",
      "peopleReached",
      "noticed",
      "playedSeconds",
      "awaySeconds",
      "trips",
      "loot",
      "events",
      "largestTribe",
      "fastestResearchSeconds",
      "fastestResearchLabel",
      "endingShown",
      "researchStarts"}},
};

// The names of one class in that table; empty for a class it does not know.
inline std::vector<std::string> StoredFieldsOf(const std::string& className) {
    // The names are matched exactly, and the list is returned as a copy the caller may change
    // freely. An unknown class gives no error, so a misspelled name shows up only as a failed
    // comparison.
    for (const auto& [name, fields] : storedFields) {
        if (name == className)
            return fields;
    }
    return {};
}

}  // namespace Tarvic::Testing
