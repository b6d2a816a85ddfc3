#include "model/BuildingUpgrade.h"

#include "model/CurrentModel.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/Requirements.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "services/AnalyticsReporter.h"

namespace Tarvic::Core::Model {

// One event for all upgrades; a handler tells them apart by the sender or by the upgrade field of
// the arguments.
Engine::Event<BuildingUpgradeEventAgrs> BuildingUpgrade::BuildingUpgradeStatusChanged;

namespace {
[[maybe_unused]] const bool eventsRegistered = Tarvic::Platform::ProcessState::RegisterEvent(
    "BuildingUpgrade::BuildingUpgradeStatusChanged", BuildingUpgrade::BuildingUpgradeStatusChanged);
}  // namespace

BuildingUpgrade::BuildingUpgrade() : requirements(std::make_unique<Model::Requirements>()) {}

BuildingUpgrade::~BuildingUpgrade() = default;

void BuildingUpgrade::SetResultEffects(std::vector<std::unique_ptr<Effect>> effects) {
    resultEffects = std::move(effects);
}

void BuildingUpgrade::SetRequirements(std::unique_ptr<Model::Requirements> value) {
    requirements = value ? std::move(value) : std::make_unique<Model::Requirements>();
}

void BuildingUpgrade::InvokeStatusChangedEvent() {
    if (!BuildingUpgradeStatusChanged.HasSubscribers())
        return;
    BuildingUpgradeEventAgrs arguments;
    arguments.upgrade = this;
    BuildingUpgradeStatusChanged.Raise(this, arguments);
}

void BuildingUpgrade::UpdateStatus() {
    // The building's own state is not looked at: which level may be started is
    // the card's business (GetNextUpgrade).
    if (status == BuildingStatus::inactive && requirements->IsAllRequirementsMet()) {
        status = BuildingStatus::active;
        InvokeStatusChangedEvent();
    }
    // Resources spent elsewhere can take an active upgrade back to inactive; one in progress or
    // finished is left alone.
    if (status == BuildingStatus::active && !requirements->IsAllRequirementsMet()) {
        status = BuildingStatus::inactive;
        InvokeStatusChangedEvent();
    }
}

void BuildingUpgrade::StartUpgrade() {
    Platform::Log::Debug(std::string(Labels::Name(status)));
    if (status != BuildingStatus::active)
        return;
    Platform::Log::Debug("StartUpgrade");
    status = BuildingStatus::inProgress;
    // Raised before the cost is taken, so handlers still see the stock as it was before the
    // payment.
    InvokeStatusChangedEvent();
    generatedBuildingPoints = 0.0f;
    SubstractResources();
}

void BuildingUpgrade::SubstractResources() {
    GameModel* model = CurrentModel();
    if (model == nullptr)
        return;
    for (const auto& item : requirements->Resources())
        model->ResourceInventory().SubstractResource(item->label, item->amount);
}

void BuildingUpgrade::FinishUpgrade() {
    status = BuildingStatus::finished;
    InvokeStatusChangedEvent();
    if (Effect::MovesThePopulation(resultEffects))
        GameModel::InvokeFoodIncomeChanged(this, Engine::EventArgs{});
    // Only the analytics need the building, so the status and both events above are already done
    // when the link is absent.
    if (Building == nullptr) {
        Platform::Log::Error("finished an upgrade that belongs to no building");
        return;
    }
    // The level is appended to keep the levels of one building apart: level 2 gives the building's
    // label name followed by _2.
    const std::string name =
        std::string(Labels::Name(Building->Label())) + "_" + std::to_string(level);
    Memdra::Analytics::AnalyticsReporter::LogEvent("building_upgrade_finished_" + name);
    Memdra::Analytics::AnalyticsReporter::LogEvent("buildings_upgrade_finished", "label", name);
}

}  // namespace Tarvic::Core::Model
