// A mid-game frame that redraws, without a window: one step of the game and a
// walk of its draw list (lay out, write down the steps, leave out what is
// covered), the technology screen open, at 720 x 1280. The browser build's
// figures (scripts/web figures) run the same in wasm on the same save: with
// TARVIC_FRAME_SAVE_TO=DIR this writes the measured game's data directory there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "bench/support/BenchSandbox.h"
#include "bench/support/MidGame.h"
#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "engine/Scene.h"
#include "engine/TapRouter.h"
#include "frontends/shared/DrawList.h"
#include "frontends/shared/FrontEndConfig.h"
#include "frontends/shared/TextKeyHash.h"
#include "model/GameModel.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "ui/main/MainScene.h"

namespace {

using namespace Tarvic;

// Sizes as a back end remembers them once measured (the canvas's does the
// same): a lookup per text, as in the page.
class RememberingBackend : public Frontends::Shared::DrawBackend {
public:
    TextSize MeasureText(std::string_view text, bool bold, int pixelSize, int wrapWidth,
                         Engine::TextAlign, Engine::Colour) override {
        if (const auto found = sizes_.find(std::make_tuple(text, bold, pixelSize, wrapWidth));
            found != sizes_.end())
            return found->second;
        const auto key = std::make_tuple(std::string(text), bold, pixelSize, wrapWidth);
        const int glyph = std::max(1, pixelSize * 11 / 20);
        int width = static_cast<int>(text.size()) * glyph;
        int lines = 1;
        if (wrapWidth > 0 && width > wrapWidth) {
            lines = (width + wrapWidth - 1) / wrapWidth;
            width = wrapWidth;
        }
        const TextSize size{width, lines * pixelSize * 7 / 6};
        sizes_.emplace(key, size);
        return size;
    }
    PictureInfo PreparePicture(const std::filesystem::path&, int width, int height) override {
        return {true, false, width, height};
    }

private:
    std::unordered_map<std::tuple<std::string, bool, int, int>, TextSize,
                       Frontends::Shared::TextKeyHash, std::equal_to<>>
        sizes_;
};

// The mid game with the technology screen open, three frames in.
struct MidGameOnTechnologies {
    // On the real clock: the save it leaves is of now, so that the browser,
    // which reads its own clock, credits only the seconds in between.
    Bench::BenchSandbox sandbox{Bench::BenchSandbox::ClockKind::System};
    std::optional<Core::Game> game;

    explicit MidGameOnTechnologies(benchmark::State& state) {
        Platform::Services::GetSettings().SetInt("tutorial_finished", 1);
        game.emplace(&Scripts::UI::MainScene::Setup);
        game->Launch();
        Bench::MakeMidGame(*Core::GlobalRepository::GameModel);
        game->Frame();
        if (!Engine::TapRouter::TapByName(game->GetScene().Root(), "TechnologiesButton"))
            state.SkipWithError("no technologies button");
        for (int i = 0; i < 3; ++i)
            game->Frame();
    }
    ~MidGameOnTechnologies() { game->Quit(); }
    MidGameOnTechnologies(const MidGameOnTechnologies&) = delete;
    MidGameOnTechnologies& operator=(const MidGameOnTechnologies&) = delete;
};

void BM_MidGameFrameStepAndWalk(benchmark::State& state) {
    MidGameOnTechnologies mid(state);
    Core::Game& game = *mid.game;
    if (const char* target = std::getenv("TARVIC_FRAME_SAVE_TO")) {
        Core::GlobalRepository::GameModel->Save();
        Platform::Services::GetSettings().Save();
        std::filesystem::create_directories(target);
        for (const char* name : {"game_model.dat", "settings.json"})
            std::filesystem::copy_file(mid.sandbox.Directory() / name,
                                       std::filesystem::path(target) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    RememberingBackend backend;
    // The looks the page draws with, from the front ends' data file.
    Frontends::Shared::DrawList list(backend, Frontends::Shared::FrontEndConfig::Load().Style());
    for (auto _ : state) {
        game.Frame();
        list.Collect(game.GetScene(), 720, 1280);
        list.Played();
        benchmark::DoNotOptimize(list.Drawn().size());
    }
    state.counters["steps"] = static_cast<double>(list.Drawn().size());
}
BENCHMARK(BM_MidGameFrameStepAndWalk)->Unit(benchmark::kMicrosecond);

// The walk alone, without and with the screen reader's mirror (as the page
// walks): what the mirror adds to a frame that redraws. The main screen under
// the technology screen is drawn, but is not read.
void BM_MidGameWalk(benchmark::State& state) {
    MidGameOnTechnologies mid(state);
    Core::Game& game = *mid.game;
    RememberingBackend backend;
    Frontends::Shared::DrawList list(backend, Frontends::Shared::FrontEndConfig::Load().Style());
    list.SetMirrored(state.range(0) != 0);
    for (auto _ : state) {
        list.Collect(game.GetScene(), 720, 1280);
        list.Played();
        benchmark::DoNotOptimize(list.Mirror().size());
    }
    state.counters["nodes"] = static_cast<double>(list.Mirror().size());
}
BENCHMARK(BM_MidGameWalk)->ArgName("mirrored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
