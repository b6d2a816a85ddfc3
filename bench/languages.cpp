// The game in each of its languages, headless on a fake clock: the switch of
// the language with the technology screen open (every label and card words
// itself again), and a frame of that screen in each language side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/support/BenchSandbox.h"
#include "bench/support/MidGame.h"
#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "engine/Scene.h"
#include "engine/TapRouter.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "services/LocalizationManager.h"
#include "ui/main/MainScene.h"

namespace {

using namespace Tarvic;
using Memdra::Localization::LocalizationManager;

// The mid game with the technology screen open, in `locale`.
class TechnologiesOpen {
public:
    explicit TechnologiesOpen(LocalizationManager::Locale locale)
        : game(&Scripts::UI::MainScene::Setup) {
        Platform::Services::GetSettings().SetInt("tutorial_finished", 1);
        LocalizationManager::ChooseAtStart(locale);
        game.Launch();
        Bench::MakeMidGame(*Core::GlobalRepository::GameModel);
        Frame();
        error = Engine::TapRouter::TapByName(game.GetScene().Root(), "TechnologiesButton").error;
        for (int i = 0; i < 3; ++i)
            Frame();
    }
    ~TechnologiesOpen() { game.Quit(); }
    TechnologiesOpen(const TechnologiesOpen&) = delete;
    TechnologiesOpen& operator=(const TechnologiesOpen&) = delete;

    void Frame() {
        sandbox.Forward(1.0 / 60.0);
        game.Frame();
    }

    Bench::BenchSandbox sandbox;  // first: the game is built on its services
    Core::Game game;
    std::string error;
};

double Median(std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    return micros.empty() ? 0.0 : micros[micros.size() / 2];
}

// From English to the language and back, each followed by the frame that
// draws it: what a tap in the list of languages costs (goal: under 5 ms).
void BM_SwitchLanguage(benchmark::State& state) {
    const auto locale = LocalizationManager::Locales[static_cast<std::size_t>(state.range(0))];
    TechnologiesOpen playing(LocalizationManager::Locale::en_us);
    if (!playing.error.empty()) {
        state.SkipWithError(playing.error.c_str());
        return;
    }
    std::vector<double> micros;
    bool there = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        LocalizationManager::instance->SetLocale(there ? LocalizationManager::Locale::en_us
                                                       : locale);
        playing.Frame();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        there = !there;
    }
    state.counters["median_us"] = Median(micros);
    state.SetLabel(LocalizationManager::GetLocaleName(locale));
}
BENCHMARK(BM_SwitchLanguage)->DenseRange(1, 7)->Iterations(200);

// A frame of the technology screen in each language: the same cost in all.
void BM_TechnologiesFrame(benchmark::State& state) {
    const auto locale = LocalizationManager::Locales[static_cast<std::size_t>(state.range(0))];
    TechnologiesOpen playing(locale);
    if (!playing.error.empty()) {
        state.SkipWithError(playing.error.c_str());
        return;
    }
    std::vector<double> micros;
    micros.reserve(6000);
    for (auto _ : state) {
        playing.sandbox.Forward(1.0 / 60.0);
        const auto start = std::chrono::steady_clock::now();
        playing.game.Frame();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    state.counters["median_us"] = Median(micros);
    state.SetLabel(LocalizationManager::GetLocaleName(locale));
}
BENCHMARK(BM_TechnologiesFrame)->DenseRange(0, 7)->Iterations(6000);

}  // namespace
