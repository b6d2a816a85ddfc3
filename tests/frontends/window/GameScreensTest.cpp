// Every screen of the game, drawn as the window draws it and checked the way a
// player would notice faults: nothing blank, nothing off the screen, no text
// running out of its box, no missing picture. Each screen is also written as a
// PNG (build/.../screenshots, or $TARVIC_SCREENSHOT_DIR).
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/SceneWalker.h"
#include "engine/TapRouter.h"
#include "engine/TextLabel.h"
#include "frontends/script/Driver.h"
#include "frontends/window/SceneRenderer.h"
#include "frontends/window/Screenshot.h"
#include "model/Building.h"
#include "model/GameModel.h"
#include "model/Tech.h"
#include "tests/frontends/window/SdlFixture.h"
#include "ui/main/MainScene.h"

namespace Tarvic::Frontends::Window {
namespace {

using Testing::Canvas;

constexpr int Width = 720;
constexpr int Height = 1280;

std::filesystem::path ScreenshotDir() {
    if (const char* dir = std::getenv("TARVIC_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return std::filesystem::path(TARVIC_BINARY_DIR) / "screenshots";
}

struct Fault {
    std::string path;
    std::string what;
};

// Walks what is on screen and collects what a player would see as broken.
class ScreenAudit {
public:
    explicit ScreenAudit(FontCache& fonts) : fonts_(&fonts) {}

    std::vector<Fault> Run(const Engine::SceneObject& root) {
        faults_.clear();
        using Element = Engine::SceneWalker::Element;
        const auto clips = [](const Element& element) {
            return element.placed != nullptr && element.layout->ClipsChildren();
        };
        int clipping = 0;  // clipping elements above the one visited
        Engine::SceneWalker::Walk(
            root,
            [&](const Element& element) {
                // An element the last pass did not place is not on screen.
                if (element.layout != nullptr && element.placed == nullptr)
                    return false;
                const Engine::Rect& rect = element.area;
                // What a list scrolls out of its box is cut there; the box itself is checked.
                if (clipping == 0 && (rect.x < -0.5f || rect.y < -0.5f ||
                                      rect.Right() > Engine::LayoutEngine::ReferenceWidth + 0.5f ||
                                      rect.Bottom() > Engine::LayoutEngine::ReferenceHeight + 0.5f))
                    Add(element.object, "outside the window: " + Describe(rect));
                if (const auto* label = element.object.GetComponent<Engine::TextLabel>())
                    CheckText(element.object, *label, rect);
                if (clips(element))
                    ++clipping;
                return true;
            },
            [&](const Element& element) {
                if (clips(element))
                    --clipping;
            });
        return faults_;
    }

private:
    void CheckText(const Engine::SceneObject& object, const Engine::TextLabel& label,
                   const Engine::Rect& rect) {
        if (label.Text().empty() || label.TextColour().a == 0)
            return;
        // At the reference scale one reference unit is one pixel.
        const int size = SceneRenderer::PixelSize(label, 1.0f);
        TTF_Font* font = fonts_->Get(label.Bold(), size);
        if (font == nullptr) {
            Add(object, "no font");
            return;
        }
        if (!label.Wrap()) {
            int width = 0;
            int height = 0;
            TTF_SizeUTF8(font, label.Text().c_str(), &width, &height);
            // The renderer shrinks a line down to a share of its size; beyond that it is cut.
            if (static_cast<float>(width) * SceneRenderer::MinTextShrink > rect.width + 1.0f)
                Add(object, "text \"" + label.Text() + "\" is " + std::to_string(width) +
                                " wide in a box of " + std::to_string(rect.width));
            return;
        }
        // Wrapped: every word must fit a line, and the lines the box.
        std::istringstream words(label.Text());
        std::string word;
        while (words >> word) {
            int width = 0;
            int height = 0;
            TTF_SizeUTF8(font, word.c_str(), &width, &height);
            if (static_cast<float>(width) > rect.width + 1.0f)
                Add(object, "word \"" + word + "\" is " + std::to_string(width) +
                                " wide in a box of " + std::to_string(rect.width));
        }
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* block = TTF_RenderUTF8_Blended_Wrapped(
            font, label.Text().c_str(), white,
            static_cast<Uint32>(std::max(1, static_cast<int>(rect.width))));
        if (block != nullptr) {
            // Half a line of slack: descenders of the last line may touch the edge.
            if (static_cast<float>(block->h) > rect.height + static_cast<float>(size) / 2.0f)
                Add(object, "text \"" + label.Text() + "\" is " + std::to_string(block->h) +
                                " high in a box of " + std::to_string(rect.height));
            SDL_FreeSurface(block);
        }
    }

    static std::string Describe(const Engine::Rect& rect) {
        std::ostringstream out;
        out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        return out.str();
    }

    void Add(const Engine::SceneObject& object, std::string what) {
        faults_.push_back({object.Path(), std::move(what)});
    }

    FontCache* fonts_;
    std::vector<Fault> faults_;
};

class GameScreensTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        Frontends::Script::Driver::Options options;
        options.dataDirectory = DataDir() / "game";
        options.clock = Local(2026, 6, 15, 9, 0, 0);
        options.seed = 7;
        options.views = &Scripts::UI::MainScene::Setup;
        driver = std::make_unique<Frontends::Script::Driver>(std::move(options));
        std::filesystem::create_directories(ScreenshotDir());
    }
    void TearDown() override {
        driver.reset();
        SdlFixture::TearDown();
    }

    Engine::Scene& Scene() { return driver->GetGame().GetScene(); }

    void Run(const std::string& line) {
        std::ostringstream out;
        driver->Execute(line, out);
    }
    void Tap(const std::string& path) {
        const auto found = Engine::TapRouter::TapByName(Scene().Root(), path);
        ASSERT_TRUE(found) << found.error;
        driver->RunFrames(1);
    }
    // Through the first-run guide, whatever its length.
    void FinishTutorial() {
        for (int step = 0; step < 20; ++step) {
            const auto next = Engine::TapRouter::FindTappable(Scene().Root(), "NextButton");
            if (!next)
                return;
            Tap("NextButton");
        }
        FAIL() << "the guide does not end";
    }

    // Closes the pop-ups the time away brought, the topmost first.
    void CloseEveryPopUp() {
        for (int popUp = 0; popUp < 100; ++popUp) {
            Engine::Button* last = nullptr;
            for (Engine::Button* button : Engine::TapRouter::Tappables(Scene().Root())) {
                if (button->Owner().Name() == "CloseButton")
                    last = button;
            }
            if (last == nullptr)
                return;
            last->Tap();
            driver->RunFrames(1);
        }
        FAIL() << "the pop-ups do not end";
    }

    // Draws the screen, checks it and keeps its picture.
    void Shoot(const std::string& name) {
        Canvas canvas(Width, Height);
        SceneRenderer renderer(canvas.Renderer());
        renderer.Draw(Scene(), Width, Height);
        EXPECT_GT(canvas.Variance(), 100.0) << name << " is blank";
        EXPECT_EQ(renderer.LastStats().placeholders, 0) << name << " misses pictures";
        EXPECT_GT(renderer.LastStats().texts, 0) << name << " shows no text";
        ScreenAudit audit(renderer.Fonts());
        for (const Fault& fault : audit.Run(Scene().Root()))
            ADD_FAILURE() << name << ": " << fault.path << ": " << fault.what;
        RenderToPng(Scene(), Width, Height, ScreenshotDir() / (name + ".png"));
        EXPECT_TRUE(std::filesystem::exists(ScreenshotDir() / (name + ".png")));
    }

    std::unique_ptr<Frontends::Script::Driver> driver;
};

TEST_F(GameScreensTest, FirstRunGuide) {
    Shoot("tutorial");
}

TEST_F(GameScreensTest, MainScreenAndTheThreeMenuScreens) {
    FinishTutorial();
    Shoot("main");
    Tap("TechnologiesButton");
    Shoot("technologies");
    Tap("CloseButton");
    Tap("BuildingsButton");
    Shoot("buildings");
    Tap("CloseButton");
    Tap("ActivitiesButton");
    Shoot("activities");
}

TEST_F(GameScreensTest, ResearchAndActivitiesInProgressAndFinished) {
    FinishTutorial();
    // Gathering opens the forest; fire is then under way beside the trip.
    Run("do research gathering");
    Run("wait 11s");
    Run("do research fire");
    Run("do start forestGathering");
    Run("wait 5s");
    Tap("TechnologiesButton");
    Shoot("technologies-research");
    Tap("CloseButton");
    Tap("ActivitiesButton");
    Shoot("activities-running");
    Tap("CloseButton");
    Run("wait 2h");
    Tap("ActivitiesButton");
    Shoot("activities-loot");
}

TEST_F(GameScreensTest, EventsAndTheirPopUps) {
    FinishTutorial();
    Run("do event goodOmens");
    Shoot("event-good");
    Run("do event forestFire");
    Shoot("event-bad");
}

TEST_F(GameScreensTest, TheSettlementGrows) {
    FinishTutorial();
    // The whole settlement: every technology, building and upgrade as soon
    // as it opens, with plenty of everything; the tribe grows on its food.
    auto& model = *Core::GlobalRepository::GameModel;
    for (int round = 0; round < 12; ++round) {
        for (const char* resource : {"wood", "stone", "flint", "copperOre", "bones", "skin"})
            Run(std::string("do add ") + resource + " 100000");
        for (const auto& tech : model.GetTechnologies()) {
            if (tech->Status() == Core::Model::Tech::TechStatus::active) {
                tech->StartResearch();
                tech->FinishResearch();
            }
        }
        model.UpdateStatuses();
        for (const auto& building : model.GetBuildings()) {
            if (building->Status() == Core::Model::Building::BuildingStatus::active)
                building->StartBuilding();
            if (auto* upgrade = building->GetNextUpgrade())
                upgrade->StartUpgrade();
        }
        Run("wait 1d");
    }
    ASSERT_EQ(model.GetBuildingByLabel(Core::Model::Building::BuildingLabel::walls)->Status(),
              Core::Model::Building::BuildingStatus::finished);
    CloseEveryPopUp();
    Shoot("main-late");
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
