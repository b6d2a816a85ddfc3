#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "model/Building.h"
#include "model/ResourceInventory.h"
#include "model/Tech.h"

namespace Tarvic::Core::Model {

// What must hold before something becomes available. Checks always look at the
// model of the global repository, walk the lists in order and stop at the
// first entry not met, so later groups are not looked at.
class Requirements {
public:
    using ResourceInventoryItem = ResourceInventory::ResourceInventoryItem;

    const std::vector<Tech::TechLabel>& Technologies() const { return technologies; }
    std::vector<Tech::TechLabel>& Technologies() { return technologies; }
    void SetTechnologies(std::vector<Tech::TechLabel> value) { technologies = std::move(value); }
    const std::vector<Building::BuildingLabel>& Buildings() const { return buildings; }
    std::vector<Building::BuildingLabel>& Buildings() { return buildings; }
    void SetBuildings(std::vector<Building::BuildingLabel> value) { buildings = std::move(value); }
    const std::vector<std::unique_ptr<ResourceInventoryItem>>& Resources() const {
        return resources;
    }
    // Rounded-down population needed; 0 means none.
    int Population() const { return population; }
    void SetPopulation(int value) { population = value; }

    // Appends one resource entry (entries are never merged); returns itself so calls chain.
    Requirements& AddResource(Resource::ResourceLabel label, int amount);

    bool IsRequirementMet(Tech::TechLabel label) const;
    bool IsRequirementMet(Building::BuildingLabel label) const;
    // Creates a stock entry of 0 when the label had none.
    bool IsRequirementMet(const ResourceInventoryItem& item) const;
    bool IsPopulationRequirementMet() const;
    // Technologies, then buildings, then resources, then population.
    bool IsAllRequirementsMet() const;
    // Technologies, then buildings, then population.
    bool IsNonResourceRequirementsMet() const;

    static constexpr std::string_view StoredClassName = "Requirements";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("technologies", technologies);
        archive.Field("buildings", buildings);
        archive.Field("resources", resources);
        archive.Field("population", population);
    }

private:
    bool AreTechnologiesMet() const;
    bool AreBuildingsMet() const;
    bool AreResourcesMet() const;

    std::vector<Tech::TechLabel> technologies;
    std::vector<Building::BuildingLabel> buildings;
    std::vector<std::unique_ptr<ResourceInventoryItem>> resources;
    int population = 0;
};

}  // namespace Tarvic::Core::Model
