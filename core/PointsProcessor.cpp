#include "core/PointsProcessor.h"

#include <string>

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

Engine::Event<PointsProcessor::EventResearchFinished> PointsProcessor::ResearchFinished;

namespace {
[[maybe_unused]] const bool eventsRegistered = Tarvic::Platform::ProcessState::RegisterEvent(
    "PointsProcessor::ResearchFinished", PointsProcessor::ResearchFinished);
}  // namespace

float PointsProcessor::GetResearchSpeed() const {
    const int modificator = GlobalRepository::GameModel->ResearchSpeedModificator();
    return (basicResearchSpeed + static_cast<float>(modificator)) / 100.0f;
}

void PointsProcessor::OnFirstFrame() {
    LoadLastTick();
    saveLastTime = Platform::Now();
    modificatorLastUpdate = Platform::Now();
    researchSpeed = GetResearchSpeed();
    started = true;
}

void PointsProcessor::OnFrame() {
    auto& model = *GlobalRepository::GameModel;
    const float speedFactor = GlobalRepository::testSpeedMultiplyer;
    const Platform::DateTime now = Platform::Now();

    // A clock set back counts as due: the refresh and the save must not wait
    // until it has made up the time it went back.
    const Platform::TimeSpan sinceRefresh = Platform::ElapsedBetween(modificatorLastUpdate, now);
    if (sinceRefresh.TotalMilliseconds() >= 1000.0 || sinceRefresh < Platform::TimeSpan()) {
        modificatorLastUpdate = now;
        researchSpeed = GetResearchSpeed();
    }

    const Platform::TimeSpan elapsed = Platform::ElapsedBetween(lastTick, now);
    if (elapsed < Platform::TimeSpan()) {
        // Time that runs backwards credits nothing; the game goes on from the
        // new now.
        Platform::Log::Info("the clock went back " + std::to_string(-elapsed.TotalSeconds()) +
                            " s; nothing is credited for it");
        SetLastTick(now);
    } else {
        // Saves asked for by the finishes wait for the end of the step, so
        // that every save holds the progress of exactly its moment.
        Model::GameModel::SaveHold hold(model);
        Credit(model, static_cast<float>(elapsed.TotalMilliseconds()) / 1000.0f, speedFactor);
        SetLastTick(now);
    }

    const Platform::TimeSpan sinceSave = Platform::ElapsedBetween(saveLastTime, now);
    if (sinceSave.TotalSeconds() >= 5.0 || sinceSave < Platform::TimeSpan()) {
        saveLastTime = now;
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

void PointsProcessor::Credit(Model::GameModel& model, float seconds, float speedFactor) {
    const float research = researchSpeed * seconds * speedFactor;
    for (Model::Tech* tech : model.GetTechnologies(Model::Tech::TechStatus::inProgress)) {
        tech->SetGeneratedSearchPoints(tech->GeneratedSearchPoints() + research);
        if (tech->GeneratedSearchPoints() >= static_cast<float>(tech->ResearchPoints())) {
            tech->FinishResearch();
            model.UpdateStatuses();
            InvokeResearchFinished(*tech);
        }
    }

    const float points = speedFactor * seconds;
    for (Model::Building* building :
         model.GetBuildings(Model::Building::BuildingStatus::inProgress)) {
        building->SetGeneratedBuildingPoints(building->GeneratedBuildingPoints() + points);
        if (building->GeneratedBuildingPoints() >= static_cast<float>(building->BuildingPoints())) {
            building->FinishBuilding();
            model.UpdateStatuses();
        }
    }

    for (Model::Activity* activity :
         model.GetActivities(Model::Activity::ActivityStatus::inProgress)) {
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
            model.UpdateStatuses();
        }
    }
}

void PointsProcessor::SetLastTick(Platform::DateTime tick) {
    lastTick = tick;
    GlobalRepository::GameModel->SetPointsProcessorLastTick(tick);
}

void PointsProcessor::LoadLastTick() {
    const auto stored =
        StoredTick::Load(LastTickKey, GlobalRepository::GameModel->PointsProcessorLastTick());
    SetLastTick(stored.value_or(Platform::Now()));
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
