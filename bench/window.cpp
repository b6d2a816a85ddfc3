// The window on SDL's offscreen video driver with the software renderer: from
// nothing to the first drawn frame, one redraw of the main screen with the
// technology screen open, and what the 60 fps loop costs on a screen that does
// not change, next to the same loop made to redraw every frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSandbox.h"
#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "engine/Scene.h"
#include "engine/TapRouter.h"
#include "engine/Templates.h"
#include "frontends/window/SceneRenderer.h"
#include "frontends/window/SdlRuntime.h"
#include "frontends/window/WindowApp.h"
#include "model/GameModel.h"
#include "model/Tech.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "ui/main/MainScene.h"

namespace {

using namespace Tarvic;
using Frontends::Window::WindowApp;

WindowApp::Options Offscreen(int width, int height) {
    Frontends::Window::SdlRuntime::UseOffscreenVideo();
    WindowApp::Options options;
    options.window.width = width;
    options.window.height = height;
    options.window.hidden = true;
    options.window.software = true;
    return options;
}

void Tap(Engine::Scene& scene, const char* name) {
    if (!Engine::TapRouter::TapByName(scene.Root(), name))
        std::abort();
}

// Through the first-run guide, so that the main screen is what a player sees.
void FinishGuide(WindowApp& window, Engine::Scene& scene) {
    for (int step = 0; step < 20; ++step) {
        if (!Engine::TapRouter::FindTappable(scene.Root(), "NextButton"))
            return;
        Tap(scene, "NextButton");
        window.StepFrame();
    }
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// SDL up, the window open, the game launched and its first frame drawn; with
// cached:1 the pictures come from the cache folder a first start filled, as
// at every start after the first.
void BM_LaunchToFirstDrawnFrame(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    const std::filesystem::path cache = std::filesystem::temp_directory_path() /
                                        ("tarvic-bench-pictures-" + std::to_string(::getpid()));
    for (auto _ : state) {
        Bench::BenchSandbox sandbox(Bench::BenchSandbox::ClockKind::System);
        WindowApp::Options options = Offscreen(720, 1280);
        if (cached)
            options.pictureCache = cache;
        const auto start = std::chrono::steady_clock::now();
        Core::Game game(&Scripts::UI::MainScene::Setup);
        WindowApp window(options);
        window.Begin(game);
        window.StepFrame();
        if (!window.DrawIfChanged())
            std::abort();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        window.End();
    }
}
BENCHMARK(BM_LaunchToFirstDrawnFrame)
    ->ArgName("cached")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Everything drawn again at 720x1280 (the caches warm, as in play), presented.
void BM_RedrawTechnologyScreen(benchmark::State& state) {
    Bench::BenchSandbox sandbox(Bench::BenchSandbox::ClockKind::System);
    Core::Game game(&Scripts::UI::MainScene::Setup);
    WindowApp window(Offscreen(720, 1280));
    window.Begin(game);
    window.StepFrame();
    FinishGuide(window, game.GetScene());
    Core::GlobalRepository::GameModel->GetTechnologyByLabel(Core::Model::Tech::TechLabel::gathering)
        ->StartResearch();
    Tap(game.GetScene(), "TechnologiesButton");
    window.StepFrame();
    window.DrawIfChanged();
    for (auto _ : state) {
        window.Renderer().Invalidate();
        if (!window.DrawIfChanged())
            std::abort();
    }
    state.counters["texts"] = window.Renderer().LastStats().texts;
    state.counters["pictures"] = window.Renderer().LastStats().pictures;
    window.End();
}
BENCHMARK(BM_RedrawTechnologyScreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

struct LoopCost {
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t draws = 0;
};

// The window's own run (WindowApp::Run: 60 frames a second, real sleeps,
// events, a draw when the picture changed) on the main screen of a tribe
// with nothing going on, measured for `span` of wall time from half a second
// after the launch (the first drawing, which rasterises every picture, is
// the launch's cost); with redrawEveryFrame every frame the loop runs draws
// anew (an unchanging screen still sleeps to the next second boundary).
LoopCost RunWindowLoop(bool redrawEveryFrame, std::chrono::milliseconds span) {
    Bench::BenchSandbox sandbox(Bench::BenchSandbox::ClockKind::System);
    {
        // A first session through the guide, so that the main screen is what
        // a returning player sees.
        Core::Game first(&Scripts::UI::MainScene::Setup);
        WindowApp window(Offscreen(540, 960));
        window.Begin(first);
        window.StepFrame();
        FinishGuide(window, first.GetScene());
        window.End();
    }
    Core::Game game(&Scripts::UI::MainScene::Setup);
    WindowApp::Options options = Offscreen(540, 960);
    WindowApp* running = nullptr;
    LoopCost cost;
    std::optional<std::chrono::steady_clock::time_point> start;
    int sleeps = 0;
    double cpuStart = 0.0;
    std::uint64_t framesStart = 0;
    std::uint64_t drawsStart = 0;
    bool quitting = false;
    options.sleep = [&](std::chrono::nanoseconds wait) {
        const auto now = std::chrono::steady_clock::now();
        if (++sleeps < 30) {
            // Settling down after the launch.
        } else if (!start) {
            start = now;
            cpuStart = ProcessCpuSeconds();
            framesStart = game.GetScene().FrameCount();
            drawsStart = running->Renderer().Draws();
        } else if (!quitting && now - *start >= span) {
            cost.wallSeconds = std::chrono::duration<double>(now - *start).count();
            cost.cpuSeconds = ProcessCpuSeconds() - cpuStart;
            cost.frames = game.GetScene().FrameCount() - framesStart;
            cost.draws = running->Renderer().Draws() - drawsStart;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            quitting = true;
        }
        if (redrawEveryFrame)
            running->Renderer().Invalidate();
        std::this_thread::sleep_for(wait);
    };
    WindowApp window(options);
    running = &window;
    window.Run(game);
    return cost;
}

// What an unchanging screen costs: the CPU time of the loop as a share of one
// core ("idle_core"), next to the same loop made to redraw every frame
// ("redraw_core"), and the ratio of the two. The goal is stated for half a
// minute of idle play: CPU time grows with the wall time, so the share over
// these few seconds is that figure (the 30 s CPU time is idle_core x 30 s).
void BM_IdleWindowLoop(benchmark::State& state) {
    const auto span = std::chrono::milliseconds(3000);
    LoopCost idle;
    LoopCost redraw;
    for (auto _ : state) {
        idle = RunWindowLoop(false, span);
        redraw = RunWindowLoop(true, span);
    }
    state.counters["idle_core"] = idle.cpuSeconds / idle.wallSeconds;
    state.counters["redraw_core"] = redraw.cpuSeconds / redraw.wallSeconds;
    state.counters["idle_vs_redraw"] = idle.cpuSeconds / redraw.cpuSeconds;
    state.counters["idle_draws"] = static_cast<double>(idle.draws);
    state.counters["fps"] = static_cast<double>(idle.frames) / idle.wallSeconds;
}
BENCHMARK(BM_IdleWindowLoop)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
