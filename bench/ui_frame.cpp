// One frame of the game scene with its screens, headless on a fake clock, in
// a game some hours in: the main screen alone, then with the technology,
// building or activities screen open, where every list item polls its record
// each frame. Also the layout pass the window adds to a frame, and the text
// the terminal player draws.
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
#include "engine/LayoutEngine.h"
#include "engine/Scene.h"
#include "engine/TapRouter.h"
#include "engine/TextRenderer.h"
#include "model/EffectEvent.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "ui/main/MainScene.h"

namespace {

using namespace Tarvic;
using Core::Model::Activity;
using Core::Model::Building;
using Core::Model::Tech;
using Platform::TimeSpan;

// The game with its screens, the guide seen, the mid game set up and the
// screen behind `menuButton` open (none when it is empty).
class Playing {
public:
    explicit Playing(const std::string& menuButton) : game(&Scripts::UI::MainScene::Setup) {
        Platform::Services::GetSettings().SetInt("tutorial_finished", 1);
        game.Launch();
        Bench::MakeMidGame(*Core::GlobalRepository::GameModel);
        Frame();
        if (!menuButton.empty()) {
            const auto tapped = Engine::TapRouter::TapByName(game.GetScene().Root(), menuButton);
            error = tapped.error;
        }
        // The opened screen settles: captions, first frames of its items.
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    ~Playing() { game.Quit(); }
    Playing(const Playing&) = delete;
    Playing& operator=(const Playing&) = delete;

    void Frame() {
        sandbox.Forward(1.0 / 60.0);
        game.Frame();
    }

    std::size_t Elements() { return Count(game.GetScene().Root()); }

    Bench::BenchSandbox sandbox;  // first: the game is built on its services
    Core::Game game;
    std::string error;

private:
    static std::size_t Count(const Engine::SceneObject& object) {
        std::size_t count = 1;
        for (const auto& child : object.Children())
            count += Count(*child);
        return count;
    }
};

// Per-frame times besides the mean: a frame's cost shows in its median.
class FrameTimes {
public:
    explicit FrameTimes(std::size_t capacity) { micros_.reserve(capacity); }
    template <typename Work>
    void Measure(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        if (micros_.size() < micros_.capacity())
            micros_.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    void Report(benchmark::State& state) {
        std::sort(micros_.begin(), micros_.end());
        if (micros_.empty())
            return;
        state.counters["median_us"] = micros_[micros_.size() / 2];
        state.counters["p99_us"] = micros_[micros_.size() * 99 / 100];
    }

private:
    std::vector<double> micros_;
};

constexpr int FramesMeasured = 18000;  // five minutes of play

void BM_Frame(benchmark::State& state, const char* menuButton) {
    Playing playing(menuButton);
    if (!playing.error.empty()) {
        state.SkipWithError(playing.error.c_str());
        return;
    }
    FrameTimes times(FramesMeasured);
    for (auto _ : state) {
        playing.sandbox.Forward(1.0 / 60.0);
        times.Measure([&] { playing.game.Frame(); });
    }
    times.Report(state);
    state.counters["elements"] = static_cast<double>(playing.Elements());
}
BENCHMARK_CAPTURE(BM_Frame, main, "")->Iterations(FramesMeasured);
BENCHMARK_CAPTURE(BM_Frame, technologies, "TechnologiesButton")->Iterations(FramesMeasured);
BENCHMARK_CAPTURE(BM_Frame, buildings, "BuildingsButton")->Iterations(FramesMeasured);
BENCHMARK_CAPTURE(BM_Frame, activities, "ActivitiesButton")->Iterations(FramesMeasured);

// The frame and the layout pass of the window (drawing left out): the
// polling items change texts and bars every frame, which moves no element, so
// the layout is redone only when something was shown, hidden or moved
// ("relaid" counts those frames).
void BM_FrameAndLayout(benchmark::State& state, const char* menuButton) {
    Playing playing(menuButton);
    if (!playing.error.empty()) {
        state.SkipWithError(playing.error.c_str());
        return;
    }
    Engine::LayoutEngine layout;
    std::int64_t relaid = 0;
    FrameTimes times(FramesMeasured);
    for (auto _ : state) {
        playing.sandbox.Forward(1.0 / 60.0);
        times.Measure([&] {
            playing.game.Frame();
            relaid += layout.Update(playing.game.GetScene(), 720, 1280) ? 1 : 0;
        });
    }
    times.Report(state);
    state.counters["relaid"] =
        benchmark::Counter(static_cast<double>(relaid), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_FrameAndLayout, main, "")->Iterations(FramesMeasured);
BENCHMARK_CAPTURE(BM_FrameAndLayout, technologies, "TechnologiesButton")
    ->Iterations(FramesMeasured);
BENCHMARK_CAPTURE(BM_FrameAndLayout, buildings, "BuildingsButton")->Iterations(FramesMeasured);
BENCHMARK_CAPTURE(BM_FrameAndLayout, activities, "ActivitiesButton")->Iterations(FramesMeasured);

// What the terminal player prints after each frame.
void BM_ScreenText(benchmark::State& state, const char* menuButton) {
    Playing playing(menuButton);
    if (!playing.error.empty()) {
        state.SkipWithError(playing.error.c_str());
        return;
    }
    Engine::TextRenderer renderer;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = renderer.Render(playing.game.GetScene().Root());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_ScreenText, technologies, "TechnologiesButton");
BENCHMARK_CAPTURE(BM_ScreenText, buildings, "BuildingsButton");
BENCHMARK_CAPTURE(BM_ScreenText, activities, "ActivitiesButton");

}  // namespace
