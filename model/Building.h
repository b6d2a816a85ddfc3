#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Effect.h"
#include "platform/Assets.h"
#include "platform/serialization/StreamingContext.h"

namespace Tarvic::Core::Model {

class Requirements;
class BuildingUpgrade;

// A building: constructed once, for resources, and finished for good. Three of
// them can be raised further through numbered upgrades.
class Building {
public:
    enum class BuildingLabel : std::int32_t {
        bonfire = 0,
        fireplace = 1,
        herbalist = 2,
        mainFireplace = 3,
        altar = 4,
        hut = 5,
        furnace = 6,
        walls = 7,
        mill = 8,
        mine = 9,
        yard = 10,
        barn = 11,
    };
    // Shared with the upgrades.
    enum class BuildingStatus : std::int32_t {
        inactive = 0,
        active = 1,
        inProgress = 2,
        finished = 3,
    };

    Building();
    explicit Building(Platform::Serialization::FromFile);
    ~Building();
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    const std::vector<std::unique_ptr<Effect>>& ResultEffects() const { return resultEffects; }
    std::vector<std::unique_ptr<Effect>>& ResultEffects() { return resultEffects; }
    void SetResultEffects(std::vector<std::unique_ptr<Effect>> effects);
    BuildingLabel Label() const { return label; }
    void SetLabel(BuildingLabel value) { label = value; }
    const Model::Requirements& Requirements() const { return *requirements; }
    Model::Requirements& Requirements() { return *requirements; }
    void SetRequirements(std::unique_ptr<Model::Requirements> value);
    const std::vector<std::unique_ptr<BuildingUpgrade>>& Upgrades() const { return upgrades; }
    BuildingStatus Status() const { return status; }
    // The whole-number cost over the stored float: reading cuts toward zero.
    int BuildingPoints() const;
    void SetBuildingPoints(int value) { buildingPoints = static_cast<float>(value); }
    float GeneratedBuildingPoints() const { return generatedBuildingPoints; }
    void SetGeneratedBuildingPoints(float value) { generatedBuildingPoints = value; }

    std::string Name() const;
    std::string Description() const;
    Platform::Picture Image() const;

    // Appends the upgrade and makes it point back here.
    void AddUpgrade(std::unique_ptr<BuildingUpgrade> upgrade);
    void UpdateStatus();
    void StartBuilding();
    void SubstractResources();
    void FinishBuilding();
    // Own effects plus those of the finished upgrades, merged by type; new records.
    std::vector<std::unique_ptr<Effect>> GetEffectsWithUpgrades() const;
    // The last finished upgrade, or nullptr.
    BuildingUpgrade* GetCurrentUpgrade() const;
    // The first upgrade not finished, or nullptr.
    BuildingUpgrade* GetNextUpgrade() const;
    // The first upgrade in progress, or nullptr.
    BuildingUpgrade* GetInProgressUpgrade() const;

    // After-load step: repairs what an old or damaged file leaves behind.
    void SetCountryRegionDefault(const Platform::Serialization::StreamingContext& context);

    static constexpr std::string_view StoredClassName = "Building";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("resultEffects", resultEffects);
        archive.Field("buildingPoints", buildingPoints);
        archive.Field("label", label);
        archive.Field("requirements", requirements);
        archive.Field("generatedBuildingPoints", generatedBuildingPoints);
        archive.Field("upgrades", upgrades);
        archive.Field("status", status);
    }

private:
    void MarkNew();

    std::vector<std::unique_ptr<Effect>> resultEffects;
    float buildingPoints = 0.0f;
    BuildingLabel label = BuildingLabel::bonfire;
    std::unique_ptr<Model::Requirements> requirements;
    float generatedBuildingPoints = 0.0f;
    std::vector<std::unique_ptr<BuildingUpgrade>> upgrades;
    BuildingStatus status = BuildingStatus::inactive;
};

}  // namespace Tarvic::Core::Model
