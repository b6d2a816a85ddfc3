#include "core/PointsProcessor.h"

#include "core/GlobalRepository.h"
#include "core/StoredTick.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/GameModel.h"
#include "platform/Services.h"

namespace Tarvic::Core {

Engine::Event<PointsProcessor::EventResearchFinished> PointsProcessor::ResearchFinished;

float PointsProcessor::GetResearchSpeed() const {
    const int modificator = GlobalRepository::GameModel->ResearchSpeedModificator();
    return (basicResearchSpeed + static_cast<float>(modificator)) / 100.0f;
}

void PointsProcessor::OnFirstFrame() {
    LoadLastTick();
    saveLastTime = Platform::Now();
    modificatorLastUpdate = Platform::Now();
    researchSpeed = GetResearchSpeed();
}

void PointsProcessor::OnFrame() {
    auto& model = *GlobalRepository::GameModel;
    const float speedFactor = GlobalRepository::testSpeedMultiplyer;

    if (Platform::ElapsedBetween(modificatorLastUpdate, Platform::Now()).TotalMilliseconds() >=
        1000.0) {
        modificatorLastUpdate = Platform::Now();
        researchSpeed = GetResearchSpeed();
    }

    const float seconds =
        static_cast<float>(
            Platform::ElapsedBetween(lastTick, Platform::Now()).TotalMilliseconds()) /
        1000.0f;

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

    lastTick = Platform::Now();

    if (Platform::ElapsedBetween(saveLastTime, Platform::Now()).TotalSeconds() >= 5.0) {
        saveLastTime = Platform::Now();
        model.Save();
        SaveLastTick();
    }
}

void PointsProcessor::LoadLastTick() {
    lastTick = StoredTick::Load(LastTickKey).value_or(Platform::Now());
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
