// A focus move by an arrow key on the technology screen of a mid game, laid
// out at 720 x 1280: the reachable elements are gathered and the nearest one
// that way is found, as every arrow press does.
#include <benchmark/benchmark.h>

#include "bench/support/BenchSandbox.h"
#include "bench/support/MidGame.h"
#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "engine/LayoutEngine.h"
#include "engine/Scene.h"
#include "engine/TapRouter.h"
#include "frontends/shared/TapInput.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "ui/main/MainScene.h"

namespace {

using namespace Tarvic;
using Direction = Frontends::Shared::DirectionalFocus::Direction;

void BM_FocusMoveByDirectionOnTheTechnologyScreen(benchmark::State& state) {
    Bench::BenchSandbox sandbox;
    Platform::Services::GetSettings().SetInt("tutorial_finished", 1);
    Core::Game game(&Scripts::UI::MainScene::Setup);
    game.Launch();
    Bench::MakeMidGame(*Core::GlobalRepository::GameModel);
    game.Frame();
    if (!Engine::TapRouter::TapByName(game.GetScene().Root(), "TechnologiesButton"))
        state.SkipWithError("no technologies button");
    for (int i = 0; i < 3; ++i)
        game.Frame();
    Engine::LayoutEngine::Compute(game.GetScene().Root(), 720.0f, 1280.0f);
    Frontends::Shared::TapInput input(game.GetScene(), {});
    // Around a square, so that the focus keeps moving and never rests at an edge.
    const Direction moves[] = {Direction::Right, Direction::Down, Direction::Left, Direction::Up};
    std::size_t reachable = input.FocusOrder().size();
    std::size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(input.MoveFocusToward(moves[at++ % 4]));
    }
    state.counters["reachable"] = static_cast<double>(reachable);
    game.Quit();
}
BENCHMARK(BM_FocusMoveByDirectionOnTheTechnologyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
