#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "model/Activity.h"
#include "model/BucketItem.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/Chronicle.h"
#include "model/Effect.h"
#include "model/EffectEvent.h"
#include "model/Requirements.h"
#include "model/Resource.h"
#include "model/ResourceInventory.h"
#include "model/Tech.h"
#include "platform/DateTime.h"

namespace Tarvic::Core::Model {

// The root of the game state; the one instance lives in GlobalRepository.
// Lists keep their creation order for the life of the model, and records never
// move, so views may keep references to them.
class GameModel {
public:
    // Raised at every write of Population, with the model as sender.
    static Engine::Event<> PopulationChanged;
    // Raised when something with a food-income or population-limit effect
    // finishes.
    static Engine::Event<> FoodIncomeChanged;
    static void InvokeFoodIncomeChanged(const void* sender, const Engine::EventArgs& argument);

    GameModel();
    explicit GameModel(Platform::Serialization::FromFile);
    ~GameModel();
    GameModel(const GameModel&) = delete;
    GameModel& operator=(const GameModel&) = delete;

    // The starting world; ends with MakeModelUpgrades().
    void CreateModel();
    // CreateModel() and then UpdateStatuses().
    void Init();
    // Migrates to the current content version, refreshes and saves.
    void MakeModelUpgrades();
    // Writes the model with its moments; held back while a SaveHold lasts.
    void Save();

    // Holds the model's saves back while a step changes it in several places,
    // so that no save shows it half-way: the one save asked for meanwhile
    // comes when the last hold ends.
    class SaveHold {
    public:
        explicit SaveHold(GameModel& model);
        ~SaveHold();
        SaveHold(const SaveHold&) = delete;
        SaveHold& operator=(const SaveHold&) = delete;

    private:
        GameModel& model_;
    };
    // Runs every record's status rule in a fixed order, then saves.
    void UpdateStatuses();

    // Counts the changes a view may have to show: every status refresh, save
    // and population write, and the starts that need neither (a research, a
    // trip). A view that reads much of the model polls this one number.
    std::uint64_t Revision() const { return revision; }
    void NoteChange() { ++revision; }

    Tech* GetTechnologyByLabel(Tech::TechLabel label) const;
    std::vector<Tech*> GetTechnologies(Tech::TechStatus status) const;
    std::vector<Tech*> GetTechnologies(Tech::TechCategory category, Tech::TechStatus status) const;
    const std::vector<std::unique_ptr<Tech>>& GetTechnologies() const { return technologies; }
    Building* GetBuildingByLabel(Building::BuildingLabel label) const;
    std::vector<Building*> GetBuildings(Building::BuildingStatus status) const;
    const std::vector<std::unique_ptr<Building>>& GetBuildings() const { return buildings; }
    bool HasInProgressUpgrades() const;
    Resource* GetResourceByLabel(Resource::ResourceLabel label) const;
    const std::vector<std::unique_ptr<Resource>>& GetResources() const { return resources; }
    std::vector<Activity*> GetActivities(Activity::ActivityStatus status) const;
    std::vector<Activity*> GetNonStatusActivities(Activity::ActivityStatus status) const;
    const std::vector<std::unique_ptr<Activity>>& GetActivities() const { return activities; }
    Activity* GetActivityByLabel(Activity::ActivityLabel label) const;
    std::vector<Building*> GetUnlockedBuildingsBy(const Tech& tech) const;
    std::vector<Building*> GetUnlockedBuildingsBy(const Building& building) const;

    // The tribe's history; an empty one for saves from before it was kept.
    Model::Chronicle& History();
    const Model::Chronicle& History() const;

    const Model::ResourceInventory& ResourceInventory() const { return *resourceInventory; }
    Model::ResourceInventory& ResourceInventory() { return *resourceInventory; }
    float Population() const { return populationf; }
    // No bound and no rounding here; raises PopulationChanged every time.
    void SetPopulation(float value);
    // Whether going from population `from` to `to`, rounded down, reaches or
    // leaves a population that some requirement names.
    bool CrossesPopulationGate(float from, float to) const;
    int PopulationLimit() const { return GetPopulationLimit(); }
    int ProductivityModificator() const;
    int ResearchSpeedModificator() const;
    float GetFoodIncome() const;

    // The moments the progress and the population were credited up to, kept
    // in the save with what they describe (universal time; MinValue in saves
    // from before they were kept).
    Platform::DateTime PointsProcessorLastTick() const { return pointsProcessorLastTick; }
    void SetPointsProcessorLastTick(Platform::DateTime tick);
    Platform::DateTime PopulationProcessorLastTick() const { return populationProcessorLastTick; }
    void SetPopulationProcessorLastTick(Platform::DateTime tick);
    // The latest moments ever credited (universal time; MinValue in saves
    // from before they were kept): a clock set back and right again
    // credits nothing beyond them twice.
    Platform::DateTime PointsProcessorLatestCredited() const {
        return pointsProcessorLatestCredited;
    }
    void SetPointsProcessorLatestCredited(Platform::DateTime moment);
    Platform::DateTime PopulationProcessorLatestCredited() const {
        return populationProcessorLatestCredited;
    }
    void SetPopulationProcessorLatestCredited(Platform::DateTime moment);

    // The model version this build writes; a save of a higher one comes from
    // a newer build.
    static constexpr int CurrentVersion = 1;
    int Version() const { return version; }
    float BasicFoodIncome() const { return basicFoodIncome; }
    int BasicPopulationLimit() const { return basicPopulationLimit; }

    // Lists the event (also a second time), applies its population effects
    // clamped to [1, limit] after each, then saves.
    void AddEvent(std::shared_ptr<EffectEvent> eventItem);
    // Timed events with time left, latest start first.
    std::vector<std::shared_ptr<EffectEvent>> GetActiveTimedEvents() const;
    // Drops the first listing of every expired timed event; saves when any went.
    // Looks at the list only once the first of them is due to end.
    void ClearExpiredEvents();
    const std::vector<std::shared_ptr<EffectEvent>>& ActiveEvents() const { return activeEvents; }

    static constexpr std::string_view StoredClassName = "GameModel";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("version", version);
        archive.Field("technologies", technologies);
        archive.Field("buildings", buildings);
        archive.Field("resources", resources);
        archive.Field("activities", activities);
        archive.Field("resourceInventory", resourceInventory);
        archive.Field("basicFoodIncome", basicFoodIncome);
        archive.Field("activeEvents", activeEvents);
        archive.Field("population", population);
        archive.Field("populationf", populationf);
        archive.Field("basicPopulationLimit", basicPopulationLimit);
        archive.Field("pointsProcessorLastTick", pointsProcessorLastTick);
        archive.Field("populationProcessorLastTick", populationProcessorLastTick);
        archive.Field("pointsProcessorLatestCredited", pointsProcessorLatestCredited);
        archive.Field("populationProcessorLatestCredited", populationProcessorLatestCredited);
        archive.Field("chronicle", chronicle);
    }

private:
    void Upgrade1();
    int GetModificator(Effect::EffectType type) const;
    int GetPopulationLimit() const;

    int version = 0;
    std::vector<std::unique_ptr<Tech>> technologies;
    std::vector<std::unique_ptr<Building>> buildings;
    std::vector<std::unique_ptr<Resource>> resources;
    std::vector<std::unique_ptr<Activity>> activities;
    std::unique_ptr<Model::ResourceInventory> resourceInventory;
    float basicFoodIncome = 0.0f;
    std::vector<std::shared_ptr<EffectEvent>> activeEvents;
    // The population of files written before version 1; read only by Upgrade1.
    int population = 0;
    float populationf = 0.0f;
    int basicPopulationLimit = 0;
    Platform::DateTime pointsProcessorLastTick;
    Platform::DateTime populationProcessorLastTick;
    Platform::DateTime pointsProcessorLatestCredited;
    Platform::DateTime populationProcessorLatestCredited;
    std::unique_ptr<Model::Chronicle> chronicle;

    std::uint64_t revision = 0;
    int saveHolds = 0;
    bool saveHeld = false;
    // When the first listed timed event ends (universal time); unknown until
    // the list is looked at, and again after every change of it.
    std::optional<Platform::DateTime> nextExpiry;
};

}  // namespace Tarvic::Core::Model
