/*
 * Declares a building level that carries its own cost, effects, requirements and progress, and
 * shares its status values with the building. It is owned by the building's upgrade list and
 * points back to it without owning it. StartUpgrade acts only on an active upgrade, so
 * UpdateStatus has to find the requirements met first.
 */
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "model/Building.h"
#include "model/BuildingUpgradeEventAgrs.h"
#include "model/Effect.h"

namespace Tarvic::Core::Model {

// A declaration is enough here because the constructor and destructor are defined in the source
// file, where the type is complete.
class Requirements;

// One numbered level of a building. Its progress is GeneratedPoints.
class BuildingUpgrade {
public:
    using BuildingStatus = Model::Building::BuildingStatus;

    // Raised at every status change, synchronously, with the upgrade as sender.
    static Engine::Event<BuildingUpgradeEventAgrs> BuildingUpgradeStatusChanged;

    BuildingUpgrade();
    ~BuildingUpgrade();
    // Copying is ruled out: the building and event handlers refer to an upgrade by its address.
    BuildingUpgrade(const BuildingUpgrade&) = delete;
    BuildingUpgrade& operator=(const BuildingUpgrade&) = delete;

    int Level() const { return level; }
    void SetLevel(int value) { level = value; }
    const std::vector<std::unique_ptr<Effect>>& ResultEffects() const { return resultEffects; }
    std::vector<std::unique_ptr<Effect>>& ResultEffects() { return resultEffects; }
    void SetResultEffects(std::vector<std::unique_ptr<Effect>> effects);
    float BuildingPoints() const { return buildingPoints; }
    void SetBuildingPoints(float value) { buildingPoints = value; }
    float GeneratedPoints() const { return generatedPoints; }
    void SetGeneratedPoints(float value) { generatedPoints = value; }
    const Model::Requirements& Requirements() const { return *requirements; }
    Model::Requirements& Requirements() { return *requirements; }
    void SetRequirements(std::unique_ptr<Model::Requirements> value);
    BuildingStatus Status() const { return status; }
    // A plain assignment that raises no event, unlike the status methods below.
    void SetStatus(BuildingStatus value) { status = value; }

    void UpdateStatus();
    void StartUpgrade();
    void SubstractResources();
    void FinishUpgrade();

    static constexpr std::string_view StoredClassName = "BuildingUpgrade";
    // The names given here identify the fields in the save file, so renaming one would cut it off
    // from existing saves.
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("level", level);
        archive.Field("resultEffects", resultEffects);
        archive.Field("buildingPoints", buildingPoints);
        archive.Field("requirements", requirements);
        archive.Field("status", status);
        archive.Field("generatedBuildingPoints", generatedBuildingPoints);
        // The back pointer is stored as well; Building::SetCountryRegionDefault corrects it after
        // loading if it does not point to the owner.
        archive.Field("Building", Building);
        // Differs from the similarly named field above: this one holds the actual progress.
        archive.Field("GeneratedPoints", generatedPoints);
    }

private:
    void InvokeStatusChangedEvent();

    int level = 0;
    std::vector<std::unique_ptr<Effect>> resultEffects;
    float buildingPoints = 0.0f;
    // Filled by the constructor and kept non-null by SetRequirements, since Requirements() returns
    // a reference.
    std::unique_ptr<Model::Requirements> requirements;
    BuildingStatus status = BuildingStatus::inactive;
    // Set to 0 at the start and read by nothing; kept in the save file.
    float generatedBuildingPoints = 0.0f;

public:
    // The building that lists this upgrade; set by Building::AddUpgrade. Not owned.
    Model::Building* Building = nullptr;

private:
    float generatedPoints = 0.0f;
};

}  // namespace Tarvic::Core::Model
