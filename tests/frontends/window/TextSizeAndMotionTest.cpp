// The text size and "reduce motion" of the settings, as a player uses them
// through the driver and sees them in the window's drawing: a tap takes at
// once, the settings keep it, the next start has it; the browser's wish for
// less motion is the first start's choice; with motion reduced only what
// tells something moves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/FrontEnd.h"
#include "engine/Button.h"
#include "engine/Motion.h"
#include "engine/SceneObject.h"
#include "engine/TapRouter.h"
#include "engine/TextLabel.h"
#include "engine/TextScale.h"
#include "frontends/window/SceneRenderer.h"
#include "tests/frontends/script/ScriptedGame.h"
#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window {
namespace {

using Testing::Canvas;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int Width = 720;
// What moves to tell something: a bar with its count and time left, an
// event's time left.
constexpr const char* Telling = "Progress[Bb]ar/|/Timer$";
constexpr int Height = 1280;

class TextSizeAndMotionTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        Launch();
    }
    void TearDown() override {
        driver.reset();
        Core::FrontEnd::Install(nullptr);
        SdlFixture::TearDown();
    }

    void Launch() {
        auto options = Script::ScriptedGame::OnTheScreens(Local(2026, 6, 15, 9, 0, 0), 7);
        options.dataDirectory = DataDir() / "game";
        driver.Start(std::move(options));
        for (int step = 0; step < 20 && driver.Shows("NextButton"); ++step)
            Run("tap NextButton");
    }

    std::string Run(const std::string& line) { return driver.Run(line); }

    // The texts the window draws now, a line each. The terminal's "screen"
    // leaves these settings out: they change nothing there.
    std::string Drawn() {
        Canvas canvas(Width, Height);
        SceneRenderer renderer(canvas.Renderer());
        renderer.Draw(driver->GetGame().GetScene(), Width, Height);
        std::string texts;
        for (const auto& step : renderer.List().Drawn()) {
            if (step.kind == Shared::DrawStep::Kind::Text)
                texts += step.content + "\n";
        }
        return texts;
    }

    // How the texts of the last drawing stand to the data files' sizes.
    struct Sizes {
        int texts = 0;
        // Drawn at the player's size, and below the data file's size.
        int atPlayersSize = 0;
        int belowDataSize = 0;
    };
    static Sizes Measure(const SceneRenderer& renderer) {
        Sizes sizes;
        const float scale = renderer.LastViewport().scale;
        for (const auto& step : renderer.List().Drawn()) {
            if (step.label == nullptr)
                continue;
            ++sizes.texts;
            if (step.PixelSize() == SceneRenderer::PixelSize(*step.label, scale))
                ++sizes.atPlayersSize;
            if (step.PixelSize() < std::lround(step.label->DataFontSize() * scale))
                ++sizes.belowDataSize;
        }
        return sizes;
    }

    Script::ScriptedGame driver;
};

TEST_F(TextSizeAndMotionTest, EachTapTakesTheNextTextSizeAtOnceAndTheNextStartKeepsIt) {
    Canvas canvas(Width, Height);
    SceneRenderer renderer(canvas.Renderer());
    auto& game = driver->GetGame().GetScene();
    Run("tap SettingsButton");
    EXPECT_THAT(Drawn(), HasSubstr("Text size: normal"));
    EXPECT_THAT(Run("settings"), Not(HasSubstr("text_size")));
    renderer.Draw(game, Width, Height);
    const auto& closeLabel = *Engine::TapRouter::FindTappable(game.Root(), "CloseButton")
                                  .button->Owner()
                                  .FindChild("Label")
                                  ->GetComponent<Engine::TextLabel>();
    const float normalClose = closeLabel.FontSize();

    for (const auto& [percent, word] :
         {std::pair{125, "larger"}, std::pair{150, "largest"}, std::pair{100, "normal"}}) {
        SCOPED_TRACE(percent);
        Run("tap TextSizeButton");
        EXPECT_THAT(Drawn(), HasSubstr(std::string("Text size: ") + word));
        EXPECT_THAT(Run("settings"), HasSubstr("\"text_size\":" + std::to_string(percent)));
        EXPECT_FLOAT_EQ(closeLabel.FontSize(), normalClose * static_cast<float>(percent) / 100.0f);
        // The same renderer draws again without being told: the next frame
        // has the new size, where it fits; nothing goes below the data's size.
        driver->RunFrames(1);
        ASSERT_TRUE(renderer.Render(game, Width, Height));
        const Sizes sizes = Measure(renderer);
        EXPECT_GT(sizes.texts, 10);
        EXPECT_EQ(sizes.belowDataSize, 0);
        EXPECT_GT(sizes.atPlayersSize * 2, sizes.texts) << "most texts have the room to grow";
    }

    // Kept: the next start lays out at the size chosen last.
    Run("tap TextSizeButton");
    Run("tap TextSizeButton");
    Launch();
    EXPECT_EQ(Engine::TextScale::Percent(), 150);
    Run("tap SettingsButton");
    EXPECT_THAT(Drawn(), HasSubstr("Text size: largest"));
}

TEST_F(TextSizeAndMotionTest, ReducedMotionIsASwitchKeptInTheSettings) {
    Run("tap SettingsButton");
    // A desktop asks nothing: motion is full until the player chooses.
    EXPECT_FALSE(Engine::Motion::Reduced());
    EXPECT_THAT(Drawn(), HasSubstr("Reduce motion: off"));
    Run("tap MotionButton");
    EXPECT_TRUE(Engine::Motion::Reduced());
    EXPECT_THAT(Drawn(), HasSubstr("Reduce motion: on"));
    EXPECT_THAT(Run("settings"), HasSubstr("\"reduce_motion\":1"));
    Launch();
    EXPECT_TRUE(Engine::Motion::Reduced());
}

// A front end whose system asks for less motion, as a browser with
// prefers-reduced-motion does.
class CalmFrontEnd : public Core::FrontEnd {
public:
    bool PrefersReducedMotion() const override { return true; }
};

TEST_F(TextSizeAndMotionTest, TheSystemsWishForLessMotionStandsUntilThePlayerChooses) {
    Core::FrontEnd::Install(std::make_shared<CalmFrontEnd>());
    Launch();
    EXPECT_TRUE(Engine::Motion::Reduced());
    Run("tap SettingsButton");
    EXPECT_THAT(Drawn(), HasSubstr("Reduce motion: on"));
    // The player's choice wins over the system's from then on.
    Run("tap MotionButton");
    EXPECT_THAT(Run("settings"), HasSubstr("\"reduce_motion\":0"));
    Launch();
    EXPECT_FALSE(Engine::Motion::Reduced());
}

// With motion reduced nothing moves to look lively: two frames 300 ms apart
// on the fake clock draw the same, on every screen and under a pop-up, but
// for the progress of what is under way (a bar, its count and the time
// left) and an event's time left, which tell the player something.
TEST_F(TextSizeAndMotionTest, WithMotionReducedOnlyProgressMovesBetweenTwoFrames) {
    Run("tap SettingsButton");
    Run("tap MotionButton");
    Run("tap CloseButton");
    Run("do research gathering");
    Run("wait 11s");
    Run("do research fire");
    Run("do start forestGathering");
    auto& game = driver->GetGame().GetScene();
    // The elements whose steps differ between two drawings 300 ms apart.
    const auto moved = [&] {
        Canvas canvas(Width, Height);
        SceneRenderer renderer(canvas.Renderer());
        const auto byElement = [&] {
            renderer.Draw(game, Width, Height);
            std::map<std::string, std::vector<Shared::DrawStep>> steps;
            for (const auto& step : renderer.List().Drawn())
                steps[step.element != nullptr ? step.element->Path() : "?"].push_back(step);
            return steps;
        };
        driver->RunFrames(1);
        const auto before = byElement();
        Run("wait 300ms");
        const auto after = byElement();
        std::set<std::string> paths;
        for (const auto& [path, steps] : after) {
            const auto found = before.find(path);
            if (found == before.end() || found->second != steps)
                paths.insert(path);
        }
        for (const auto& [path, steps] : before) {
            if (after.find(path) == after.end())
                paths.insert(path);
        }
        return paths;
    };
    for (const char* screen : {"", "TechnologiesButton", "ActivitiesButton", "BuildingsButton",
                               "ChronicleButton", "SettingsButton"}) {
        SCOPED_TRACE(*screen != '\0' ? screen : "main screen");
        if (*screen != '\0')
            Run(std::string("tap ") + screen);
        const std::set<std::string> paths = moved();
        for (const std::string& path : paths)
            EXPECT_THAT(path, ContainsRegex(Telling)) << "moved without telling anything";
        if (*screen == '\0' || std::string(screen) == "TechnologiesButton") {
            EXPECT_FALSE(paths.empty()) << "the research's progress stood still";
        }
        if (*screen != '\0')
            Run("tap CloseButton");
    }
    // A pop-up over it all: an event.
    Run("do event goodOmens");
    for (const std::string& path : moved())
        EXPECT_THAT(path, ContainsRegex(Telling)) << "moved under the event's pop-up";
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
