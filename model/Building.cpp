#include "model/Building.h"

#include <algorithm>

#include "model/BuildingUpgrade.h"
#include "model/CurrentModel.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/ModelMath.h"
#include "model/ModelText.h"
#include "model/NewBadge.h"
#include "model/Requirements.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "services/AnalyticsReporter.h"

namespace Tarvic::Core::Model {

namespace {

std::string EffectText(const Effect& effect) {
    return std::string(Labels::Name(effect.type)) + std::to_string(effect.amount);
}

}  // namespace

// Defined here and not in the header, where Requirements and BuildingUpgrade are only declared;
// the owning pointers need the complete types to destroy them.
Building::Building() : requirements(std::make_unique<Model::Requirements>()) {}

Building::Building(Platform::Serialization::FromFile) {}

Building::~Building() = default;

void Building::SetResultEffects(std::vector<std::unique_ptr<Effect>> effects) {
    resultEffects = std::move(effects);
}

// Null is replaced by an empty set, so the pointer can be dereferenced everywhere else.
void Building::SetRequirements(std::unique_ptr<Model::Requirements> value) {
    requirements = value ? std::move(value) : std::make_unique<Model::Requirements>();
}

int Building::BuildingPoints() const {
    return ModelMath::TruncateToInt(buildingPoints);
}

std::string Building::Name() const {
    return ModelText::Get(Labels::Compose("building_", label, "_name"));
}

std::string Building::Description() const {
    return ModelText::Get(Labels::Compose("building_", label, "_description"));
}

Platform::Picture Building::Image() const {
    return Platform::Services::GetAssets().LoadPicture(
        Labels::Compose("Sprites/GameElements/Building/", label));
}

// A null upgrade is ignored. Upgrades should be added from the lowest level up, since
// GetNextUpgrade takes the first unfinished entry and GetCurrentUpgrade the last finished one.
void Building::AddUpgrade(std::unique_ptr<BuildingUpgrade> upgrade) {
    if (!upgrade)
        return;
    upgrade->Building = this;
    upgrades.push_back(std::move(upgrade));
}

void Building::MarkNew() {
    NewBadge::Raise(NewBadge::Buildings);
}

void Building::UpdateStatus() {
    // A building in progress or finished passes through this method untouched; both conditions
    // below apply only to the two states before construction.
    if (status == BuildingStatus::inactive) {
        if (requirements->IsAllRequirementsMet()) {
            status = BuildingStatus::active;
            MarkNew();
        }
        // Lacking only resources still earns the badge, at every refresh.
        if (status == BuildingStatus::inactive && requirements->IsNonResourceRequirementsMet())
            MarkNew();
    }
    // Active is not permanent: with 10 wood required and 10 in stock the building is active, but
    // if another purchase leaves 4, the next refresh makes it inactive again.
    if (status == BuildingStatus::active && !requirements->IsAllRequirementsMet())
        status = BuildingStatus::inactive;
}

void Building::StartBuilding() {
    if (status != BuildingStatus::active)
        return;
    // The status goes first, so the refreshes set off by the subtraction
    // leave this building alone.
    status = BuildingStatus::inProgress;
    generatedBuildingPoints = 0.0f;
    SubstractResources();
}

// The resource list of the requirements is also the price, so what gates the start is exactly what
// gets subtracted. Nothing is charged without a current model.
void Building::SubstractResources() {
    GameModel* model = CurrentModel();
    if (model == nullptr)
        return;
    for (const auto& item : requirements->Resources())
        model->ResourceInventory().SubstractResource(item->label, item->amount);
}

void Building::FinishBuilding() {
    // Set before the food income event, so that whoever recalculates in response already finds the
    // building finished.
    status = BuildingStatus::finished;
    if (Effect::MovesThePopulation(resultEffects))
        GameModel::InvokeFoodIncomeChanged(this, Engine::EventArgs{});
    const std::string name(Labels::Name(label));
    Memdra::Analytics::AnalyticsReporter::LogEvent("building_finished_" + name);
    Memdra::Analytics::AnalyticsReporter::LogEvent("buildings_finished", "label", name);
}

// Sums effects by type into fresh copies, leaving the stored effects unchanged. An own effect of 5
// with finished upgrades adding 3 and 4 to the same type comes out as 12. The building's own
// status is not checked, so the caller decides whether the effects count yet.
std::vector<std::unique_ptr<Effect>> Building::GetEffectsWithUpgrades() const {
    std::vector<const BuildingUpgrade*> finished;
    for (const auto& upgrade : upgrades) {
        if (upgrade->Status() == BuildingStatus::finished)
            finished.push_back(upgrade.get());
    }

    Platform::Log::Debug("effect sum0 count: " + std::to_string(resultEffects.size()));
    for (const auto& effect : resultEffects)
        Platform::Log::Debug("effect sum0: " + EffectText(*effect));

    std::vector<std::unique_ptr<Effect>> result;
    result.reserve(resultEffects.size());
    for (const auto& effect : resultEffects)
        result.push_back(std::make_unique<Effect>(*effect));

    for (const BuildingUpgrade* upgrade : finished) {
        for (const auto& effect : upgrade->ResultEffects()) {
            // The search covers the result so far, not just the building's own effects. A type
            // introduced by one upgrade is therefore added to by a later one instead of being
            // listed twice.
            const auto match = std::find_if(
                result.begin(), result.end(),
                [&](const std::unique_ptr<Effect>& own) { return own->type == effect->type; });
            Platform::Log::Debug("matched effect: " + (match != result.end()
                                                           ? EffectText(**match)
                                                           : std::string("none")));
            if (match != result.end()) {
                // Logged before the addition, so the line shows the old amount; the total appears
                // in the last loop.
                Platform::Log::Debug("matched effect add:" + EffectText(**match));
                (*match)->amount = ModelMath::SaturatingAdd((*match)->amount, effect->amount);
            } else {
                result.push_back(std::make_unique<Effect>(*effect));
                Platform::Log::Debug("matched effect new:" + EffectText(*effect));
            }
        }
    }

    for (const auto& effect : result)
        Platform::Log::Debug("effect summ2: " + EffectText(*effect));
    return result;
}

// Searches from the back. With entries finished, inactive, finished, this returns the third, while
// GetNextUpgrade returns the second.
BuildingUpgrade* Building::GetCurrentUpgrade() const {
    for (auto it = upgrades.rbegin(); it != upgrades.rend(); ++it) {
        if ((*it)->Status() == BuildingStatus::finished)
            return it->get();
    }
    return nullptr;
}

// An upgrade already in progress also counts as next, because only finished ones are skipped.
BuildingUpgrade* Building::GetNextUpgrade() const {
    for (const auto& upgrade : upgrades) {
        if (upgrade->Status() != BuildingStatus::finished)
            return upgrade.get();
    }
    return nullptr;
}

BuildingUpgrade* Building::GetInProgressUpgrade() const {
    for (const auto& upgrade : upgrades) {
        if (upgrade->Status() == BuildingStatus::inProgress)
            return upgrade.get();
    }
    return nullptr;
}

void Building::SetCountryRegionDefault(const Platform::Serialization::StreamingContext&) {
    // A file without the list leaves it empty, which is what it should be. A
    // damaged one may hold empty slots or upgrades that point elsewhere.
    const auto dropped = std::erase_if(
        upgrades, [](const std::unique_ptr<BuildingUpgrade>& upgrade) { return !upgrade; });
    if (dropped > 0)
        Platform::Log::Error(Labels::Compose("dropped empty upgrade slots of building ", label));
    // Runs after the empty slots are gone, since each entry is dereferenced. The back pointer is
    // needed by BuildingUpgrade::FinishUpgrade to name the building.
    for (const auto& upgrade : upgrades) {
        if (upgrade->Building != this) {
            Platform::Log::Error(Labels::Compose("relinked an upgrade to its building ", label));
            upgrade->Building = this;
        }
    }
}

}  // namespace Tarvic::Core::Model
