// The game loop's costs: one frame of a mid-game scene with every manager, the
// population catch-up after a year away, the balance prediction at its worst,
// and a headless launch up to the first frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "model/Effect.h"
#include "model/EffectEvent.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace {

using namespace Tarvic;
using Core::Model::Activity;
using Core::Model::Building;
using Core::Model::Tech;
using Platform::TimeSpan;

// Platform services on a fake clock over a temporary data directory.
class Sandbox {
public:
    Sandbox() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarvic-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            directory = pattern;
        clock = std::make_shared<Platform::FakeClock>(
            *Platform::DateTime::FromParts(2026, 6, 15, 12, 0, 0));
        Platform::Log::ClearSinks();
        Platform::Services::SetDataDirectory(directory);
        Platform::Services::SetClock(clock);
        Platform::Services::SetRandom(std::make_shared<Platform::Random>(1u));
        Platform::Services::SetAssets(std::make_shared<Platform::Assets>(
            std::vector<std::filesystem::path>{TARVIC_SOURCE_ASSETS}));
        Platform::Services::SetSettings(
            std::make_shared<Platform::SettingsStore>(directory / "settings.json"));
    }
    ~Sandbox() {
        Core::Game::ResetProcessState();
        Platform::Services::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    void Forward(double seconds) { clock->Advance(TimeSpan::FromSeconds(seconds)); }

    std::filesystem::path directory;
    std::shared_ptr<Platform::FakeClock> clock;
};

void Finish(Core::Model::GameModel& model, Tech::TechLabel label) {
    auto* tech = model.GetTechnologyByLabel(label);
    tech->StartResearch();
    tech->FinishResearch();
}

// A game some hours in: a dozen technologies and a few buildings finished,
// one research, one construction, an upgrade and two activities running,
// three events active and a growing population.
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
        activity->SetProcessPointsTotal(1e9f);
        activity->StartActivity();
    }
    for (auto label : {Core::Model::EffectEvent::EventLabel::goodOmens,
                       Core::Model::EffectEvent::EventLabel::eclipse,
                       Core::Model::EffectEvent::EventLabel::berries}) {
        auto eventItem = Core::GlobalRepository::EventsPool->GetEventByLabel(label);
        eventItem->SetDuration(1000000);
        eventItem->StartEvent();
        model.AddEvent(eventItem);
    }
    model.SetPopulation(10.0f);  // income 19: growing, a balance to predict
}

void BM_FrameStepMidGame(benchmark::State& state) {
    Sandbox sandbox;
    Core::Game game;
    game.Launch();
    MakeMidGame(*Core::GlobalRepository::GameModel);
    game.Frame();
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        sandbox.Forward(1.0 / 60.0);
        const auto start = std::chrono::steady_clock::now();
        game.Frame();
        const auto end = std::chrono::steady_clock::now();
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
    game.Quit();
}
BENCHMARK(BM_FrameStepMidGame)->Iterations(36000);  // ten minutes of play

void BM_PopulationCatchUpOneYear(benchmark::State& state) {
    const float minutes = 365.0f * 24.0f * 60.0f;
    for (auto _ : state) {
        float p = Core::PopulationManager::CatchUp(20.0f, 37.0f, 150, 1.0f, minutes);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PopulationCatchUpOneYear)->Unit(benchmark::kMillisecond);

// The whole first frame after a year away: the catch-up, its save, the bar,
// the prediction and the notification.
void BM_FirstFrameAfterAYearAway(benchmark::State& state) {
    Sandbox sandbox;
    for (auto _ : state) {
        state.PauseTiming();
        Core::Game game;
        game.Launch();
        game.Frame();
        game.Quit();
        sandbox.Forward(365.0 * 24 * 3600);
        game.Launch();
        state.ResumeTiming();
        game.Frame();
        state.PauseTiming();
        game.Quit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrameAfterAYearAway)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PredictionWorstCase(benchmark::State& state) {
    // Far from the balance: all 201600 minutes are walked.
    for (auto _ : state) {
        auto balance = Core::PopulationManager::PredictBalance(1.0f, 100000.0f, 1000000, 1.0f);
        benchmark::DoNotOptimize(balance);
    }
}
BENCHMARK(BM_PredictionWorstCase)->Unit(benchmark::kMillisecond);

void BM_LaunchToFirstFrame(benchmark::State& state) {
    const bool withSave = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sandbox = std::make_unique<Sandbox>();
        if (withSave) {
            Core::Game first;
            first.Launch();
            first.Frame();
            first.Quit();
        }
        Core::Game game;
        state.ResumeTiming();
        game.Launch();
        game.Frame();
        state.PauseTiming();
        game.Quit();
        sandbox.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("saved")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace
