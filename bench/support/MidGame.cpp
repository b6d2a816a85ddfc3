/*
 * Turns a newly created model into a busy but steady state for frame benchmarks. Finished records
 * and stock come first, then a refresh of the statuses, then the running jobs. Each job has its
 * cost or duration raised before it starts, so that it does not end during a measurement.
 */
#include "bench/support/MidGame.h"

#include "core/GlobalRepository.h"
#include "model/EffectEvent.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"

namespace Tarvic::Bench {

using Core::Model::Activity;
using Core::Model::Building;
using Core::Model::Tech;

namespace {

// Starts the research before finishing it, so the record goes through both transitions in order.
// The label must exist in the model, as the pointer is used unchecked.
void Finish(Core::Model::GameModel& model, Tech::TechLabel label) {
    auto* tech = model.GetTechnologyByLabel(label);
    tech->StartResearch();
    tech->FinishResearch();
}

}  // namespace

void MakeMidGame(Core::Model::GameModel& model) {
    for (auto label :
         {Tech::TechLabel::gathering, Tech::TechLabel::fire, Tech::TechLabel::stoneWorking,
          Tech::TechLabel::tribe, Tech::TechLabel::flintInstruments, Tech::TechLabel::wheel,
          Tech::TechLabel::spearHunt, Tech::TechLabel::religion, Tech::TechLabel::houses,
          Tech::TechLabel::clothes, Tech::TechLabel::bow, Tech::TechLabel::boats})
        Finish(model, label);
    for (auto label : {Building::BuildingLabel::bonfire, Building::BuildingLabel::fireplace,
                       Building::BuildingLabel::herbalist, Building::BuildingLabel::altar})
        model.GetBuildingByLabel(label)->FinishBuilding();
    auto& stock = model.ResourceInventory();
    stock.AddResource(Core::Model::Resource::ResourceLabel::wood, 5000);
    stock.AddResource(Core::Model::Resource::ResourceLabel::flint, 5000);
    stock.AddResource(Core::Model::Resource::ResourceLabel::stone, 5000);
    // Runs once the finished records and the stock are in, so that the starts below work from
    // statuses that reflect them.
    model.UpdateStatuses();

    auto* research = model.GetTechnologyByLabel(Tech::TechLabel::oreGathering);
    research->SetResearchPoints(1000000);
    research->StartResearch();
    auto* hut = model.GetBuildingByLabel(Building::BuildingLabel::hut);
    hut->SetBuildingPoints(1000000);
    hut->StartBuilding();
    auto& upgrade = *model.GetBuildingByLabel(Building::BuildingLabel::bonfire)->Upgrades()[0];
    upgrade.SetBuildingPoints(1e9f);
    upgrade.StartUpgrade();
    for (auto label :
         {Activity::ActivityLabel::forestGathering, Activity::ActivityLabel::stoneGathering}) {
        auto* activity = model.GetActivityByLabel(label);
        // Over 36000 frames, a trip would have to gain more than 27000 points a frame to reach
        // 1e9.
        activity->SetProcessPointsTotal(1e9f);
        activity->StartActivity();
    }
    for (auto label : {Core::Model::EffectEvent::EventLabel::goodOmens,
                       Core::Model::EffectEvent::EventLabel::eclipse,
                       Core::Model::EffectEvent::EventLabel::berries}) {
        // The result is used without a null check, so the pool must already hold all three labels.
        auto eventItem = Core::GlobalRepository::EventsPool->GetEventByLabel(label);
        eventItem->SetDuration(1000000);
        eventItem->StartEvent();
        model.AddEvent(eventItem);
    }
    model.SetPopulation(10.0f);  // income 19: growing, a balance to predict
}

}  // namespace Tarvic::Bench
