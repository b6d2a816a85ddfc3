#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Building.h"
#include "model/Effect.h"
#include "platform/Assets.h"
#include "platform/DateTime.h"
#include "platform/serialization/StreamingContext.h"

namespace Tarvic::Core::Model {

// Only declared here, because the header of Requirements includes this one for the technology
// labels.
class Requirements;

// A technology: researched once, finished for good.
class Tech {
public:
    // The numbers are positions in the name array of Labels.cpp, so they must run from 0 without
    // gaps. A new technology goes at the end, together with its name and the raised count in the
    // static_assert there.
    enum class TechLabel : std::int32_t {
        gathering = 0,
        stoneWorking = 1,
        fire = 2,
        tribe = 3,
        flintInstruments = 4,
        wheel = 5,
        religion = 6,
        cooking = 7,
        spearHunt = 8,
        houses = 9,
        clothes = 10,
        bow = 11,
        boats = 12,
        furnace = 13,
        oreGathering = 14,
        livestock = 15,
        millstones = 16,
        ceramics = 17,
        copper = 18,
        jewelry = 19,
        carts = 20,
        agriculture = 21,
        mine = 22,
        copperInstruments = 23,
        cloth = 24,
        village = 25,
        bronze = 26,
        trade = 27,
        plow = 28,
        bronzeInstruments = 29,
    };
    enum class TechCategory : std::int32_t {
        science = 0,
        social = 1,
        engineering = 2,
    };
    // Listed in the order a technology passes through them. Buildings and activities use the same
    // name array, so renumbering here would break the match.
    enum class TechStatus : std::int32_t {
        inactive = 0,
        active = 1,
        inProgress = 2,
        finished = 3,
    };

    Tech();
    explicit Tech(Platform::Serialization::FromFile);
    ~Tech();
    Tech(const Tech&) = delete;
    Tech& operator=(const Tech&) = delete;

    const std::vector<std::unique_ptr<Effect>>& ResultEffects() const { return resultEffects; }
    std::vector<std::unique_ptr<Effect>>& ResultEffects() { return resultEffects; }
    void SetResultEffects(std::vector<std::unique_ptr<Effect>> effects);
    TechCategory Category() const { return category; }
    void SetCategory(TechCategory value) { category = value; }
    TechLabel Label() const { return label; }
    void SetLabel(TechLabel value) { label = value; }
    // The Model:: prefix is needed because inside this class Requirements names the accessor. A
    // reference taken here dangles once SetRequirements has replaced the object.
    const Model::Requirements& Requirements() const { return *requirements; }
    Model::Requirements& Requirements() { return *requirements; }
    void SetRequirements(std::unique_ptr<Model::Requirements> value);
    // There is no setter: outside the archive, only the three transition methods change the
    // status.
    TechStatus Status() const { return status; }
    float GeneratedSearchPoints() const { return generatedResearchPoints; }
    void SetGeneratedSearchPoints(float value) { generatedResearchPoints = value; }
    // The whole-number cost over the stored float: reading cuts toward zero.
    int ResearchPoints() const;
    // A float holds whole numbers exactly up to 16777216; larger costs may come back rounded.
    void SetResearchPoints(int value) { researchPoints = static_cast<float>(value); }

    std::string Name() const;
    std::string Description() const;
    std::string FullDescription() const;
    // All technologies of a category share its picture.
    Platform::Picture Image() const;

    void UpdateStatus();
    void StartResearch();
    void FinishResearch();

    static constexpr std::string_view StoredClassName = "Tech";
    // The archive receives the quoted names, so a member can be renamed without altering them.
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("resultEffects", resultEffects);
        archive.Field("researchPoints", researchPoints);
        archive.Field("generatedResearchPoints", generatedResearchPoints);
        archive.Field("label", label);
        archive.Field("requirements", requirements);
        archive.Field("category", category);
        archive.Field("status", status);
        archive.Field("openedBuilding", openedBuilding);
        archive.Field("researchStartTime", researchStartTime);
    }

private:
    std::vector<std::unique_ptr<Effect>> resultEffects;
    float researchPoints = 0.0f;
    float generatedResearchPoints = 0.0f;
    TechLabel label = TechLabel::gathering;
    std::unique_ptr<Model::Requirements> requirements;
    TechCategory category = TechCategory::science;
    // The one state from which UpdateStatus can unlock the technology.
    TechStatus status = TechStatus::inactive;
    // Kept in the save file; nothing sets or reads them.
    Building::BuildingLabel openedBuilding = Building::BuildingLabel::bonfire;
    Platform::DateTime researchStartTime = Platform::DateTime::MinValue();
};

}  // namespace Tarvic::Core::Model
