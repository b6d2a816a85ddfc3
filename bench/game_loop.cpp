// The game loop's costs: one frame of a mid-game scene with every manager, the
// population catch-up after years away, the balance prediction at its worst,
// and a headless launch up to the first frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSandbox.h"
#include "bench/support/MidGame.h"
#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "core/PopulationCatchUp.h"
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

void BM_FrameStepMidGame(benchmark::State& state) {
    Bench::BenchSandbox sandbox;
    Core::Game game;
    game.Launch();
    Bench::MakeMidGame(*Core::GlobalRepository::GameModel);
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
BENCHMARK(BM_PopulationCatchUpOneYear)->Unit(benchmark::kMicrosecond);

// Ten and a hundred years away, minute by minute as before and the fast way,
// from a tribe of 20 with food for 37; and the slowest state a random search
// over a million states of a hundred years found (a starving crowd).
constexpr std::int64_t MinutesPerYear = 365LL * 24 * 60;

void BM_PopulationCatchUpStepByStep(benchmark::State& state) {
    const std::int64_t steps = state.range(0) * MinutesPerYear;
    for (auto _ : state) {
        float p = Core::PopulationCatchUp::RunStepByStep(20.0f, 37.0f, 150, 1.0f, steps);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PopulationCatchUpStepByStep)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PopulationCatchUpFast(benchmark::State& state) {
    const std::int64_t steps = state.range(0) * MinutesPerYear;
    for (auto _ : state) {
        float p = Core::PopulationCatchUp::Run(20.0f, 37.0f, 150, 1.0f, steps);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PopulationCatchUpFast)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_PopulationCatchUpFastSlowestState(benchmark::State& state) {
    for (auto _ : state) {
        float p =
            Core::PopulationCatchUp::Run(27631.3555f, 163.0f, 224, 1.0f, 100 * MinutesPerYear);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_PopulationCatchUpFastSlowestState)->Unit(benchmark::kMicrosecond);

// The whole first frame after a year away: the catch-up, its save, the bar,
// the prediction and the notification.
void BM_FirstFrameAfterAYearAway(benchmark::State& state) {
    Bench::BenchSandbox sandbox;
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
        auto sandbox = std::make_unique<Bench::BenchSandbox>();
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
