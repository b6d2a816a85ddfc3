#include "core/PointsProcessor.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/GlobalRepository.h"
#include "core/StoredTick.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/GameModel.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"

namespace Tarvic::Core {

// Static, so handlers subscribe without needing a PointsProcessor at hand.
Engine::Event<PointsProcessor::EventResearchFinished> PointsProcessor::ResearchFinished;

namespace {
[[maybe_unused]] const bool eventsRegistered = Tarvic::Platform::ProcessState::RegisterEvent(
    "PointsProcessor::ResearchFinished", PointsProcessor::ResearchFinished);
}  // namespace

float PointsProcessor::GetResearchSpeed() const {
    const int modificator = GlobalRepository::GameModel->ResearchSpeedModificator();
    // The modifier acts as percentage points on the base: 25 gives (100 + 25) / 100 = 1.25 points
    // per second.
    return (basicResearchSpeed + static_cast<float>(modificator)) / 100.0f;
}

void PointsProcessor::OnFirstFrame() {
    LoadLastTick();
    saveLastTime = Platform::Monotonic();
    modificatorLastUpdate = Platform::Monotonic();
    researchSpeed = GetResearchSpeed();
    started = true;
}

void PointsProcessor::OnFrame() {
    auto& model = *GlobalRepository::GameModel;
    const float speedFactor = GlobalRepository::testSpeedMultiplyer;
    const Platform::DateTime now = Platform::Now();
    const Platform::TimeSpan monotonic = Platform::Monotonic();

    if ((monotonic - modificatorLastUpdate).TotalMilliseconds() >= 1000.0) {
        modificatorLastUpdate = monotonic;
        researchSpeed = GetResearchSpeed();
    }

    const Platform::TimeSpan owed = credited.Owed();
    const Platform::TimeSpan wallElapsed = Platform::ElapsedBetween(lastTick, now);
    if ((wallElapsed - owed).TotalSeconds() > 1.0 || (owed - wallElapsed).TotalSeconds() > 1.0) {
        Platform::Log::Info("the wall clock moved " + std::to_string(wallElapsed.TotalSeconds()) +
                            " s while " + std::to_string(owed.TotalSeconds()) +
                            " s passed; only those are credited");
    }
    {
        // Saves asked for by the finishes wait for the end of the step, so
        // that every save holds the progress of exactly its moment.
        Model::GameModel::SaveHold hold(model);
        Credit(model, static_cast<float>(owed.TotalMilliseconds()) / 1000.0f, speedFactor);
        credited.Credited(owed);
        SetLastTick(now);
    }

    if ((monotonic - saveLastTime).TotalSeconds() >= 5.0) {
        saveLastTime = monotonic;
        model.Save();
        SaveLastTick();
    }
}

void PointsProcessor::OnQuit() {
    // Every orderly end keeps what happened since the last periodic save.
    if (!started)
        return;
    GlobalRepository::GameModel->Save();
    SaveLastTick();
}

namespace {

// The records of `list` in `status`, taken before any change, into `into`,
// whose storage is kept from frame to frame.
template <typename Record, typename Status>
void Collect(const std::vector<std::unique_ptr<Record>>& list, Status status,
             std::vector<Record*>& into) {
    into.clear();
    for (const auto& record : list) {
        if (record->Status() == status)
            into.push_back(record.get());
    }
}

// A credit of `seconds` at `perSecond` that took the points `over` past the
// cost: the chronicle dates the finish when the cost was reached, so that
// what finished early in an absence is not dated at the return.
void DateFinish(Model::GameModel& model, float over, float perSecond, float seconds) {
    double before =
        perSecond > 0.0f ? static_cast<double>(over) / static_cast<double>(perSecond) : 0.0;
    before = std::clamp(before, 0.0, static_cast<double>(seconds));
    model.History().NoteFinishes(model, Platform::Now() - Platform::TimeSpan::FromSeconds(before));
}

}  // namespace

void PointsProcessor::Credit(Model::GameModel& model, float seconds, float speedFactor) {
    const float research = researchSpeed * seconds * speedFactor;
    Collect(model.GetTechnologies(), Model::Tech::TechStatus::inProgress, technologies);
    for (Model::Tech* tech : technologies) {
        tech->SetGeneratedSearchPoints(tech->GeneratedSearchPoints() + research);
        const auto cost = static_cast<float>(tech->ResearchPoints());
        if (tech->GeneratedSearchPoints() >= cost) {
            tech->FinishResearch();
            DateFinish(model, tech->GeneratedSearchPoints() - cost, researchSpeed * speedFactor,
                       seconds);
            model.UpdateStatuses();
            InvokeResearchFinished(*tech);
        }
    }

    const float points = speedFactor * seconds;
    Collect(model.GetBuildings(), Model::Building::BuildingStatus::inProgress, buildings);
    for (Model::Building* building : buildings) {
        building->SetGeneratedBuildingPoints(building->GeneratedBuildingPoints() + points);
        const auto cost = static_cast<float>(building->BuildingPoints());
        if (building->GeneratedBuildingPoints() >= cost) {
            building->FinishBuilding();
            DateFinish(model, building->GeneratedBuildingPoints() - cost, speedFactor, seconds);
            model.UpdateStatuses();
        }
    }

    Collect(model.GetActivities(), Model::Activity::ActivityStatus::inProgress, activities);
    for (Model::Activity* activity : activities) {
        activity->SetProcessPointsCurrent(activity->ProcessPointsCurrent() + points);
        if (activity->ProcessPointsTotal() <= activity->ProcessPointsCurrent()) {
            activity->FinishActivity();
            model.UpdateStatuses();
        }
    }

    for (auto& building : model.GetBuildings()) {
        Model::BuildingUpgrade* upgrade = building->GetInProgressUpgrade();
        if (upgrade == nullptr)
            continue;
        upgrade->SetGeneratedPoints(upgrade->GeneratedPoints() + points);
        if (upgrade->BuildingPoints() <= upgrade->GeneratedPoints()) {
            upgrade->FinishUpgrade();
            DateFinish(model, upgrade->GeneratedPoints() - upgrade->BuildingPoints(), speedFactor,
                       seconds);
            model.UpdateStatuses();
        }
    }
}

void PointsProcessor::SetLastTick(Platform::DateTime tick) {
    lastTick = tick;
    auto& model = *GlobalRepository::GameModel;
    model.SetPointsProcessorLastTick(tick);
    model.SetPointsProcessorLatestCredited(credited.LatestCredited());
}

void PointsProcessor::LoadLastTick() {
    const auto& model = *GlobalRepository::GameModel;
    const auto stored = StoredTick::LoadCredited(LastTickKey, model.PointsProcessorLatestCredited(),
                                                 model.PointsProcessorLastTick());
    const Platform::DateTime from = stored.value_or(Platform::Now());
    credited.Start(from);
    SetLastTick(from);
}

void PointsProcessor::SaveLastTick() {
    StoredTick::Save(LastTickKey, lastTick);
}

void PointsProcessor::InvokeResearchFinished(const Model::Tech& tech) {
    if (!ResearchFinished.HasSubscribers())
        return;
    ResearchFinished.Raise(this, EventResearchFinished{tech.Label()});
}

}  // namespace Tarvic::Core
