// Every screen of the game, drawn as the window draws it at 720x1280 and at a
// phone's 360x640, and checked the way a player would notice faults: nothing
// blank, nothing off the screen, no missing picture, and through the drawing's
// own steps (DrawAudit) no text covered, too small, out of its box or without
// the contrast to read it. Each screen is also written as a PNG
// (build/.../screenshots, or $TARVIC_SCREENSHOT_DIR). The screens are drawn
// at each text size the settings offer, English in the suite.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/FrontEnd.h"
#include "core/GlobalRepository.h"
#include "core/NewTribe.h"
#include "core/PopulationManager.h"
#include "core/SaveTransfer.h"
#include "engine/Button.h"
#include "engine/Grid.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/SceneWalker.h"
#include "engine/TapRouter.h"
#include "engine/TextLabel.h"
#include "engine/TextScale.h"
#include "frontends/window/InputController.h"
#include "frontends/window/SceneRenderer.h"
#include "frontends/window/Screenshot.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/Tech.h"
#include "platform/Files.h"
#include "services/DisplaySettings.h"
#include "tests/frontends/script/ScriptedGame.h"
#include "tests/frontends/window/DrawAudit.h"
#include "tests/frontends/window/SdlFixture.h"
#include "ui/main/MainScene.h"
#include "ui/main/ResourceStrip.h"
#include "ui/main/SettingsPopup.h"

namespace Tarvic::Frontends::Window {
namespace {

using Testing::Canvas;
using Testing::DrawAudit;

constexpr int Width = 720;
constexpr int Height = 1280;

std::filesystem::path ScreenshotDir() {
    if (const char* dir = std::getenv("TARVIC_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return std::filesystem::path(TARVIC_BINARY_DIR) / "screenshots";
}

std::string LocaleName(Memdra::Localization::LocalizationManager::Locale locale) {
    static constexpr std::array names{"en_us", "de_de", "fr_fr", "es_es",
                                      "pt_br", "pl_pl", "ru_ru", "tr_tr"};
    return names[static_cast<std::size_t>(locale)];
}

struct Fault {
    std::string path;
    std::string what;
};

// Walks what is on screen and collects what a player would see as broken.
class ScreenAudit {
public:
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
    static std::string Describe(const Engine::Rect& rect) {
        std::ostringstream out;
        out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
        return out.str();
    }

    void Add(const Engine::SceneObject& object, std::string what) {
        faults_.push_back({object.Path(), std::move(what)});
    }

    std::vector<Fault> faults_;
};

class GameScreensTest : public Testing::SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        Start(DataDir() / "game");
        DisplaySettings::SetTextSize(TextSize());
        std::filesystem::create_directories(ShotDir());
    }
    void TearDown() override {
        driver.reset();
        SdlFixture::TearDown();
    }

    using Locale = Memdra::Localization::LocalizationManager::Locale;
    virtual Locale Language() const { return Locale::en_us; }
    // Percent of the data files' sizes.
    virtual int TextSize() const { return 100; }
    // English at normal size at the top of the folder, every other language
    // in its own, each larger size in one below that.
    std::filesystem::path ShotDir() const {
        std::filesystem::path dir = ScreenshotDir();
        if (Language() != Locale::en_us)
            dir /= LocaleName(Language());
        if (TextSize() != 100)
            dir /= "text-" + std::to_string(TextSize());
        return dir;
    }
    std::string ShotName() const {
        std::string name = LocaleName(Language());
        if (TextSize() != 100)
            name += " text " + std::to_string(TextSize()) + "%";
        return name;
    }

    // A game on the screens from 9 a.m., seed 7, in the language of the test.
    void Start(const std::filesystem::path& dataDirectory) {
        auto options =
            Frontends::Script::ScriptedGame::OnTheScreens(Local(2026, 6, 15, 9, 0, 0), 7);
        options.dataDirectory = dataDirectory;
        options.language = Language();
        driver.Start(std::move(options));
    }
    Engine::Scene& Scene() { return driver->GetGame().GetScene(); }

    void Run(const std::string& line) { driver.Run(line); }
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

    // Fire known and wood to spare: a building, the next research and the
    // forest's trip can start.
    void FireKnown() {
        Run("do add wood 1000");
        Run("do research gathering");
        Run("wait 11s");
        Run("do research fire");
        Run("wait 16s");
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

    // Draws the screen at both sizes, checks it and keeps its picture.
    void Shoot(const std::string& name) {
        for (const auto& [width, height] :
             {std::pair{Width, Height}, std::pair{Width / 2, Height / 2}}) {
            const std::string shot = ShotName() + " " + name + " at " + std::to_string(width) +
                                     "x" + std::to_string(height);
            Canvas canvas(width, height);
            SceneRenderer renderer(canvas.Renderer());
            renderer.Draw(Scene(), width, height);
            EXPECT_GT(canvas.Variance(), 100.0) << shot << " is blank";
            EXPECT_EQ(renderer.LastStats().placeholders, 0) << shot << " misses pictures";
            EXPECT_GT(renderer.LastStats().texts, 0) << shot << " shows no text";
            // The picture is the drawing just checked, before the audit plays
            // it again without its texts.
            if (width == Width)
                SavePng(canvas.Renderer(), ShotDir() / (name + ".png"));
            DrawAudit audit(renderer, canvas);
            for (const DrawAudit::Fault& fault : audit.Run())
                ADD_FAILURE() << shot << ": " << fault.path << ": " << fault.what;
            Figures& figures = Totals();
            for (const auto& contrast : audit.Contrasts()) {
                if (contrast.ratio < figures.leastContrast) {
                    figures.leastContrast = contrast.ratio;
                    figures.leastContrastText = contrast.text + " (" + shot + ")";
                }
            }
            if (width == Width / 2) {
                for (const DrawAudit::Fault& fault :
                     DrawAudit::SmallTapTargets(Scene().Root(), renderer.LastViewport(), 1.0f))
                    ADD_FAILURE() << shot << ": " << fault.path << ": " << fault.what;
                for (const auto& step : renderer.List().Drawn()) {
                    if (step.label != nullptr)
                        figures.smallestPhoneText =
                            std::min(figures.smallestPhoneText, step.PixelSize());
                }
            }
            ++figures.shots;
        }
        ScreenAudit audit;
        for (const Fault& fault : audit.Run(Scene().Root()))
            ADD_FAILURE() << name << ": " << fault.path << ": " << fault.what;
        EXPECT_TRUE(std::filesystem::exists(ShotDir() / (name + ".png")));
    }

    // Taps each of these (by name) and shoots what it shows.
    void ShootEach(const std::string& prefix, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            Tap(name);
            Shoot(prefix + "-" + name);
        }
    }
    template <typename Records>
    static std::vector<std::string> LabelsOf(const Records& records) {
        std::vector<std::string> names;
        for (const auto& record : records)
            names.emplace_back(Core::Model::Labels::Name(record->Label()));
        return names;
    }
    std::vector<std::string> TechnologiesOf(Core::Model::Tech::TechCategory category) {
        std::vector<std::string> names;
        for (const auto& tech : Core::GlobalRepository::GameModel->GetTechnologies()) {
            if (tech->Category() == category)
                names.emplace_back(Core::Model::Labels::Name(tech->Label()));
        }
        return names;
    }
    // Every card of the three screens, as the game now stands.
    void ShootEveryCard(const std::string& stage) {
        Tap("TechnologiesButton");
        for (const auto& [tab, category] :
             {std::pair{"ScienceTab", Core::Model::Tech::TechCategory::science},
              std::pair{"SocialTab", Core::Model::Tech::TechCategory::social},
              std::pair{"EngineeringTab", Core::Model::Tech::TechCategory::engineering}}) {
            Tap(tab);
            ShootEach(stage + "-tech", TechnologiesOf(category));
        }
        Tap("CloseButton");
        Tap("BuildingsButton");
        ShootEach(stage + "-building", LabelsOf(Core::GlobalRepository::GameModel->GetBuildings()));
        Tap("CloseButton");
        Tap("ActivitiesButton");
        ShootEach(stage + "-activity",
                  LabelsOf(Core::GlobalRepository::GameModel->GetActivities()));
        Tap("CloseButton");
    }

    struct Figures {
        double leastContrast = 1e9;
        std::string leastContrastText;
        int smallestPhoneText = 1 << 30;
        int shots = 0;
    };
    static Figures& Totals() {
        static Figures figures;
        return figures;
    }
    static void TearDownTestSuite() {
        const Figures& figures = Totals();
        std::cout << "screens drawn: " << figures.shots << "; least contrast "
                  << figures.leastContrast << ":1 (" << figures.leastContrastText
                  << "); smallest text at 360x640: " << figures.smallestPhoneText << " px\n";
    }

    Frontends::Script::ScriptedGame driver;
};

// The same screens in each language the game speaks, at each text size:
// longer words and larger letters must wrap or find room, never be cut or
// drawn below the least size.
using Language = Memdra::Localization::LocalizationManager::Locale;
class GameScreensInEveryLanguageTest
    : public GameScreensTest,
      public ::testing::WithParamInterface<std::tuple<Language, int>> {
protected:
    Locale Language() const override { return std::get<0>(GetParam()); }
    int TextSize() const override { return std::get<1>(GetParam()); }
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Language, int>>& info) {
    return LocaleName(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
}

// Each test of each language and size is its own CTest entry, so they run
// side by side on the machine's cores.
INSTANTIATE_TEST_SUITE_P(English, GameScreensInEveryLanguageTest,
                         ::testing::Combine(::testing::Values(Language::en_us),
                                            ::testing::ValuesIn(Engine::TextScale::Percents)),
                         CaseName);
// Under AddressSanitizer the other languages run at the first size only: the
// fitting code they reach is the same, and the sizes are met in the release
// run, which keeps the whole run within its time.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::array OtherLanguagesSizes{Engine::TextScale::Percents.front()};
#else
constexpr auto OtherLanguagesSizes = Engine::TextScale::Percents;
#endif
INSTANTIATE_TEST_SUITE_P(
    OtherLanguages, GameScreensInEveryLanguageTest,
    ::testing::Combine(
        ::testing::ValuesIn(std::next(Memdra::Localization::LocalizationManager::Locales.begin()),
                            Memdra::Localization::LocalizationManager::Locales.end()),
        ::testing::ValuesIn(OtherLanguagesSizes)),
    CaseName);

TEST_P(GameScreensInEveryLanguageTest, FirstRunGuide) {
    for (int step = 1; step <= 20; ++step) {
        if (!Engine::TapRouter::FindTappable(Scene().Root(), "NextButton"))
            break;
        Shoot("tutorial-" + std::to_string(step));
        Tap("NextButton");
    }
}

TEST_P(GameScreensInEveryLanguageTest, MainScreenAndTheThreeMenuScreens) {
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
    Tap("CloseButton");
    Tap("SettingsButton");
    Shoot("settings");
    // The warnings' switches, one of the new ones turned on.
    Tap("NotificationsButton");
    Tap("ResearchWarning");
    Shoot("settings-warnings");
    Tap("CloseButton");
    // The keys and pad buttons, over the settings.
    Tap("KeysButton");
    Shoot("keys");
    Tap("CloseButton");
    // The question before a new tribe, then the strip of one that could not be kept.
    Tap("NewTribeButton");
    Shoot("new-tribe");
    Platform::Files::SetFaultInjector(
        [](Platform::Files::WriteStep step, const std::filesystem::path& file) {
            return step == Platform::Files::WriteStep::Open &&
                   file.filename().string().find(Core::NewTribe::KeptStem) != std::string::npos;
        });
    Tap("ConfirmButton");
    Platform::Files::SetFaultInjector(nullptr);
    ASSERT_TRUE(
        Engine::TapRouter::FindTappable(Scene().Root(), "NewTribePopup/Panel/ConfirmButton"));
    Shoot("new-tribe-refused");
    Tap("NewTribePopup/Panel/CloseButton");
    // An import offered: what it holds, and the button that plays it.
    ASSERT_TRUE(Core::FrontEnd::OfferBytes(
        Core::SaveTransfer::Encode(Scripts::UI::SettingsPopup::Current()->currentGame()),
        "carried.tarvic"));
    driver->RunFrames(1);
    ASSERT_TRUE(Engine::TapRouter::FindTappable(Scene().Root(), "ConfirmButton"));
    Shoot("settings-import");
    CloseEveryPopUp();
    Tap("ChronicleButton");
    Shoot("chronicle-new");
    Tap("CloseButton");
    // Every card of a new world: nearly everything locked, with all it needs.
    ShootEveryCard("start");
}

// The line of the next goal in each of its wordings, on a new world each:
// the longest of them (a gate with its time, what a building lacks) must
// wrap at words within its two lines.
TEST_P(GameScreensInEveryLanguageTest, TheNextGoalInEachOfItsWordings) {
    using Core::Model::Activity;
    using Core::Model::Building;
    using Core::Model::Tech;
    using T = Tech::TechLabel;
    using B = Building::BuildingLabel;
    const auto model = [] { return Core::GlobalRepository::GameModel.get(); };
    const auto finish = [&model](std::initializer_list<T> labels) {
        for (const T label : labels)
            model()->GetTechnologyByLabel(label)->FinishResearch();
        model()->UpdateStatuses();
    };
    const auto forest = [&model] {
        return model()->GetActivityByLabel(Activity::ActivityLabel::forestGathering);
    };
    struct Wording {
        const char* name;
        std::function<void()> setUp;
    };
    const std::vector<Wording> wordings = {
        {"trip",
         [&] {
             finish({T::gathering});
             Run("do research fire");
         }},
        {"loot",
         [&] {
             finish({T::gathering});
             Run("do research fire");
             forest()->StartActivity();
             forest()->FinishActivity();
             model()->UpdateStatuses();
         }},
        {"upgrade",
         [&] {
             finish({T::gathering, T::fire});
             model()->GetBuildingByLabel(B::bonfire)->FinishBuilding();
             Run("do add wood 70");
             Run("do research stoneWorking");
         }},
        {"gate",
         [&] {
             finish({T::gathering, T::fire});
             Run("do research stoneWorking");
         }},
        {"gate-food",
         [&] {
             finish({T::gathering, T::fire, T::stoneWorking, T::tribe, T::flintInstruments,
                     T::spearHunt});
             Run("do population 20");
             Run("do research wheel");
             Run("do start forestGathering");
         }},
        {"gate-room",
         [&] {
             model()->GetTechnologyByLabel(T::agriculture)->FinishResearch();
             model()->GetBuildingByLabel(B::mainFireplace)->FinishBuilding();
             Run("do population 50");
             Run("do research gathering");
             Run("do start agriculture");
         }},
        {"lacks",
         [&] {
             finish({T::gathering, T::fire, T::tribe});
             auto* bonfire = model()->GetBuildingByLabel(B::bonfire);
             bonfire->FinishBuilding();
             for (const auto& upgrade : bonfire->Upgrades())
                 upgrade->FinishUpgrade();
             Run("do population 12");
             Run("do add wood 150");
             Run("do research stoneWorking");
             Run("do start forestGathering");
         }},
        {"running", [&] { Run("do research gathering"); }},
    };
    for (const Wording& wording : wordings) {
        SCOPED_TRACE(wording.name);
        Start(DataDir() / (std::string("goal-") + wording.name));
        FinishTutorial();
        wording.setUp();
        Run("frame");
        CloseEveryPopUp();
        Shoot(std::string("main-goal-") + wording.name);
    }
}

TEST_P(GameScreensInEveryLanguageTest, ResearchAndActivitiesInProgressAndFinished) {
    FinishTutorial();
    // The first research under way: its long name takes the tile's two lines above the bar.
    Run("do research gathering");
    Run("wait 4s");
    Tap("TechnologiesButton");
    Shoot("technologies-first-research");
    Tap("CloseButton");
    // Gathering opens the forest; fire is then under way beside the trip.
    Run("wait 7s");
    Run("do research fire");
    Run("do start forestGathering");
    Run("wait 5s");
    Shoot("main-running");
    Tap("TechnologiesButton");
    Shoot("technologies-research");
    Tap("CloseButton");
    Tap("ActivitiesButton");
    Shoot("activities-running");
    Tap("CloseButton");
    Run("wait 2h");
    CloseEveryPopUp();
    Tap("ActivitiesButton");
    Shoot("activities-loot");
    Tap("Loot1");
    Shoot("activities-loot-picked");
}

TEST_P(GameScreensInEveryLanguageTest, EventsAndTheirPopUps) {
    FinishTutorial();
    Run("do event goodOmens");
    Shoot("event-good");
    Run("do event forestFire");
    Shoot("event-bad");
    CloseEveryPopUp();
    // Every event of the catalogue, for the longest names and texts.
    for (const auto& eventItem : Core::GlobalRepository::EventsPool->Events()) {
        const std::string name(Core::Model::Labels::Name(eventItem->Label()));
        Run("do event " + name);
        Shoot("event-" + name);
        CloseEveryPopUp();
    }
}

TEST_P(GameScreensInEveryLanguageTest, TheAwayReportWithEverySection) {
    FinishTutorial();
    // A research, a construction, a trip and an omen under way, then days away.
    FireKnown();
    Run("do research stoneWorking");
    Run("do build bonfire");
    Run("do start forestGathering");
    Run("do event goodOmens");
    CloseEveryPopUp();
    Run("wait 6s");
    Run("away 3d");
    // The alert of the turned food balance first; the report after it.
    Tap("CloseButton");
    ASSERT_TRUE(Engine::TapRouter::FindTappable(Scene().Root(), "Research_stoneWorking"));
    Shoot("away-report");
}

TEST_P(GameScreensInEveryLanguageTest, EachAlertHasItsOwnPicture) {
    FinishTutorial();
    using Alert = Core::PopulationManager::PopulationAlertType;
    auto& create = driver->GetGame().Objects().populationManager->CreateAlertPopup;
    for (const auto& [alert, name] :
         {std::pair{Alert::growing, "growing"}, std::pair{Alert::decreasing, "decreasing"},
          std::pair{Alert::growingToStable, "growingToStable"},
          std::pair{Alert::decreasingToStable, "decreasingToStable"}}) {
        create(alert);
        driver->RunFrames(1);
        Shoot(std::string("alert-") + name);
        CloseEveryPopUp();
    }
}

// At a larger text size the texts are larger where a player reads them: on
// the cards, their buttons and rows, the tiles, the goal line and the
// chronicle, each text is drawn at the player's size, unless its box is too
// narrow for it at that size (a word or a label wider than the box), or it
// is a tile's name or a menu's label sharing the size of a narrower one's. Its box's height
// never holds it back: the boxes grow and the lists scroll.
TEST_F(GameScreensTest, LargerTextIsDrawnLargerWhereverItsBoxCanGrow) {
    FinishTutorial();
    FireKnown();
    Run("do build bonfire");
    Run("do start forestGathering");
    Run("wait 2s");
    CloseEveryPopUp();
    struct Place {
        const char* name;
        std::vector<std::string> taps;
    };
    const std::vector<Place> places = {
        {"main screen", {}},
        {"technology card", {"TechnologiesButton", "stoneWorking"}},
        {"a locked technology", {"TechnologiesButton", "wheel"}},
        {"building card", {"BuildingsButton", "bonfire"}},
        {"a locked building", {"BuildingsButton", "herbalist"}},
        {"trip's card", {"ActivitiesButton", "forestGathering"}},
        {"chronicle", {"ChronicleButton"}},
    };
    for (const int percent : {125, 150}) {
        DisplaySettings::SetTextSize(percent);
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(place.name) + " at " + std::to_string(percent) + "%");
            for (const std::string& tap : place.taps) {
                // A technology of another category: its tab first.
                for (const char* tab : {"ScienceTab", "SocialTab", "EngineeringTab"}) {
                    if (Engine::TapRouter::FindTappable(Scene().Root(), tap) ||
                        !Engine::TapRouter::FindTappable(Scene().Root(), tab))
                        break;
                    Tap(tab);
                }
                Tap(tap);
            }
            Canvas canvas(Width, Height);
            SceneRenderer renderer(canvas.Renderer());
            renderer.Draw(Scene(), Width, Height);
            const float scale = renderer.LastViewport().scale;
            // Whether the box's width alone keeps the label below its size.
            const auto tooNarrow = [&](const Engine::TextLabel& label) {
                const auto* layout = label.Owner().GetComponent<Engine::Layout>();
                if (layout == nullptr)
                    return false;
                const int width = std::max(1, static_cast<int>(layout->PixelRect().width));
                bool split = false;
                const std::string fitted = renderer.FitText(
                    label, SceneRenderer::PixelSize(label, scale), width, 1 << 20, &split);
                return split || fitted != label.Text();
            };
            // The grids (and rows that share their texts' size) in which
            // some tile's text is too narrow for its size.
            std::set<const Engine::SceneObject*> narrowGrids;
            const auto gridOf = [](const Engine::SceneObject& element) {
                for (const auto* at = element.Parent(); at != nullptr; at = at->Parent()) {
                    const auto* layout = at->GetComponent<Engine::Layout>();
                    if (at->GetComponent<Engine::Grid>() != nullptr ||
                        (layout != nullptr && layout->SharesTextSize()))
                        return at;
                }
                return static_cast<const Engine::SceneObject*>(nullptr);
            };
            for (const auto& step : renderer.List().Drawn()) {
                if (step.label != nullptr && tooNarrow(*step.label))
                    narrowGrids.insert(gridOf(step.label->Owner()));
            }
            int checked = 0;
            for (const auto& step : renderer.List().Drawn()) {
                if (step.label == nullptr)
                    continue;
                const Engine::TextLabel& label = *step.label;
                ++checked;
                if (step.PixelSize() >= SceneRenderer::PixelSize(label, scale) || tooNarrow(label))
                    continue;
                if (const auto* grid = gridOf(label.Owner());
                    grid != nullptr && narrowGrids.count(grid) > 0)
                    continue;
                ADD_FAILURE() << label.Owner().Path() << ": \"" << label.Text() << "\" drawn at "
                              << step.PixelSize() << " px, not "
                              << SceneRenderer::PixelSize(label, scale);
            }
            EXPECT_GT(checked, 5);
            for (std::size_t i = 0; i < place.taps.size(); ++i) {
                if (Engine::TapRouter::FindTappable(Scene().Root(), "CloseButton"))
                    Tap("CloseButton");
            }
        }
    }
}

// The three cards with work under way (a research, a construction, a trip)
// leave one gap between the last line of their description and the bar
// under it, whatever the description's length: it is as tall as its lines.
TEST_F(GameScreensTest, EveryCardLeavesOneGapBetweenItsDescriptionAndItsBar) {
    FinishTutorial();
    FireKnown();
    Run("do research stoneWorking");
    Run("do build bonfire");
    Run("do start forestGathering");
    Run("wait 2s");
    CloseEveryPopUp();
    // The description's drawn block and the card bar's back, at 720x1280.
    const auto gap = [&](const std::string& screen, const std::string& record) -> int {
        Tap(screen);
        // The record's tab, then the record.
        for (const char* tab : {"", "ScienceTab", "SocialTab", "EngineeringTab"}) {
            if (*tab != '\0')
                Tap(tab);
            if (Engine::TapRouter::FindTappable(Scene().Root(), record))
                break;
        }
        Tap(record);
        Canvas canvas(Width, Height);
        SceneRenderer renderer(canvas.Renderer());
        renderer.Draw(Scene(), Width, Height);
        std::optional<Shared::PixelRect> text;
        std::optional<Shared::PixelRect> bar;
        for (const auto& step : renderer.List().Drawn()) {
            if (step.element == nullptr)
                continue;
            const std::string path = step.element->Path();
            if (path.find("Grid") != std::string::npos || path.find("Items") != std::string::npos)
                continue;
            if (step.label != nullptr && step.element->Name().find("Desc") != std::string::npos)
                text = step.rect;
            if (step.label == nullptr && step.element->Name() == "Back" &&
                path.find("rogress") != std::string::npos)
                bar = step.rect;
        }
        Tap("CloseButton");
        if (!text || !bar) {
            ADD_FAILURE() << screen << ": no description above a bar";
            return 0;
        }
        return bar->y - (text->y + text->h);
    };
    const int tech = gap("TechnologiesButton", "stoneWorking");
    const int building = gap("BuildingsButton", "bonfire");
    const int trip = gap("ActivitiesButton", "forestGathering");
    EXPECT_NEAR(building, tech, 3) << "the building card against the technology card";
    EXPECT_NEAR(trip, tech, 3) << "the trip's card against the technology card";
    EXPECT_GE(tech, 12) << "the bar does not crowd the text";
}

// An effect's dark chip hugs its text with a little padding instead of
// running across the card, and two effects sit side by side in one row; the
// audit of Shoot (covered, cut and contrast) passes on them at both sizes.
TEST_F(GameScreensTest, EffectChipsHugTheirTextAndFlowInARow) {
    FinishTutorial();
    auto& model = *Core::GlobalRepository::GameModel;
    using Core::Model::Building;
    Building& mill = *model.GetBuildingByLabel(Building::BuildingLabel::mill);
    // Everything learnt and built up to the mill; its upgrades done, so that
    // its card shows both its effects: productivity and food.
    for (int round = 0; round < 12 && mill.Status() != Building::BuildingStatus::finished;
         ++round) {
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
            if (building->Status() == Building::BuildingStatus::active) {
                building->StartBuilding();
                building->FinishBuilding();
            }
        }
        model.UpdateStatuses();
    }
    ASSERT_EQ(mill.Status(), Building::BuildingStatus::finished);
    for (const auto& upgrade : mill.Upgrades())
        upgrade->SetStatus(Building::BuildingStatus::finished);
    ASSERT_EQ(mill.GetEffectsWithUpgrades().size(), 2u);
    CloseEveryPopUp();
    Tap("BuildingsButton");
    Tap("mill");
    Shoot("chips-mill");

    for (const auto& [width, height] :
         {std::pair{Width, Height}, std::pair{Width / 2, Height / 2}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Canvas canvas(width, height);
        SceneRenderer renderer(canvas.Renderer());
        renderer.Draw(Scene(), width, height);
        const float scale = renderer.LastViewport().scale;
        // Each chip and the text drawn in its slot.
        std::vector<std::pair<Shared::PixelRect, Shared::PixelRect>> chips;
        const auto& steps = renderer.List().Drawn();
        for (const auto& chip : steps) {
            if (chip.kind != Shared::DrawStep::Kind::Fill || chip.element == nullptr ||
                chip.element->Name() != "Chip" ||
                chip.element->Path().find("/Effects/") == std::string::npos)
                continue;
            for (const auto& text : steps) {
                if (text.label != nullptr && text.element != nullptr &&
                    text.element->Parent() == chip.element->Parent())
                    chips.emplace_back(chip.rect, text.rect);
            }
        }
        ASSERT_EQ(chips.size(), 2u);
        const float padding = 12.0f * scale;
        for (const auto& [chip, text] : chips) {
            const auto chipWidth = static_cast<float>(chip.w);
            const auto textWidth = static_cast<float>(text.w);
            EXPECT_GE(chipWidth, textWidth + 2.0f * padding - 2.0f) << "the text has its padding";
            EXPECT_LE(chipWidth, textWidth * 1.04f + 2.0f * padding + 4.0f * scale + 2.0f)
                << "the chip hugs its text";
            EXPECT_GE(text.x, chip.x);
            EXPECT_LE(text.x + text.w, chip.x + chip.w);
        }
        // Side by side, in one row.
        EXPECT_EQ(chips[0].first.y, chips[1].first.y);
        EXPECT_GT(chips[1].first.x, chips[0].first.x + chips[0].first.w);
    }
}

// The six resource pictures say their names: under a resting mouse and under
// a held finger the window draws the resource's name below its picture;
// moving away, leaving the window or pressing elsewhere puts it away.
TEST_F(GameScreensTest, AResourcePictureSaysItsNameUnderTheMouseAndAHeldFinger) {
    FinishTutorial();
    InputController input(Scene(), Shared::FrontEndConfig{});
    Canvas canvas(Width / 2, Height / 2);
    SceneRenderer renderer(canvas.Renderer());
    const auto draw = [&] {
        driver->RunFrames(1);
        renderer.Draw(Scene(), Width / 2, Height / 2);
        input.SetViewport(renderer.LastViewport());
        input.SetOutput(Width / 2, Height / 2, 1.0f, 1.0f);
    };
    // The name drawn in the balloon, if any.
    const auto balloon = [&renderer]() -> std::string {
        for (const auto& step : renderer.List().Drawn()) {
            if (step.label != nullptr && step.element != nullptr &&
                step.element->Path().find("TipBalloon") != std::string::npos)
                return step.content;
        }
        return "";
    };
    const auto at = [](Uint32 type, const Engine::Rect& rect) {
        SDL_Event event{};
        event.type = type;
        // The centre of the element, in the 360 x 640 window's pixels.
        const int x = static_cast<int>((rect.x + rect.width / 2.0f) / 2.0f);
        const int y = static_cast<int>((rect.y + rect.height / 2.0f) / 2.0f);
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        return event;
    };
    draw();
    const auto& cells = Scripts::UI::MainScene::Find(Scene()).resourceStrip->Cells();
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(balloon(), "");
    std::vector<std::string> names;
    for (const auto& cell : cells) {
        const auto* layout = cell.icon->Owner().GetComponent<Engine::Layout>();
        ASSERT_TRUE(layout != nullptr && layout->HasRect());
        input.Handle(at(SDL_MOUSEMOTION, layout->ComputedRect()));
        draw();
        names.push_back(balloon());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"Wood", "Stone", "Flint", "Copper Ore", "Bones", "Hides"}));
    Shoot("tip-hides");

    // Off the strip, and out of the window.
    const auto& gear = *Engine::TapRouter::FindTappable(Scene().Root(), "SettingsButton").button;
    input.Handle(at(SDL_MOUSEMOTION, gear.Owner().GetComponent<Engine::Layout>()->ComputedRect()));
    draw();
    EXPECT_EQ(balloon(), "");
    const auto& wood = cells[0].icon->Owner().GetComponent<Engine::Layout>()->ComputedRect();
    input.Handle(at(SDL_MOUSEMOTION, wood));
    draw();
    ASSERT_EQ(balloon(), "Wood");
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    input.Handle(leave);
    draw();
    EXPECT_EQ(balloon(), "");

    // A finger: held on the picture, the name stays after it lifts, until the
    // next press elsewhere.
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = (wood.x + wood.width / 2.0f) / Engine::LayoutEngine::ReferenceWidth;
    finger.tfinger.y = (wood.y + wood.height / 2.0f) / Engine::LayoutEngine::ReferenceHeight;
    input.Handle(finger);
    draw();
    EXPECT_EQ(balloon(), "Wood");
    finger.type = SDL_FINGERUP;
    input.Handle(finger);
    draw();
    EXPECT_EQ(balloon(), "Wood");
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.y = 0.5f;
    input.Handle(finger);
    draw();
    EXPECT_EQ(balloon(), "");
}

TEST_P(GameScreensInEveryLanguageTest, TheSettlementGrows) {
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
        // The card before each upgrade: the step and what it adds.
        for (const auto& building : model.GetBuildings()) {
            const auto* next = building->GetNextUpgrade();
            if (building->Status() != Core::Model::Building::BuildingStatus::finished ||
                next == nullptr || next->Status() != Core::Model::Building::BuildingStatus::active)
                continue;
            const std::string name(Core::Model::Labels::Name(building->Label()));
            CloseEveryPopUp();
            Tap("BuildingsButton");
            Tap(name);
            Shoot("upgrade-" + name + "-" + std::to_string(next->Level()));
            Tap("CloseButton");
        }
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
    // The end of the age comes once the pop-ups on top are gone.
    for (int tries = 0; tries < 5 && !Engine::TapRouter::FindTappable(
                                         Scene().Root(), "EndingPopup/Panel/CloseButton");
         ++tries) {
        CloseEveryPopUp();
        Run("frame 120");
    }
    ASSERT_TRUE(Engine::TapRouter::FindTappable(Scene().Root(), "EndingPopup/Panel/CloseButton"));
    Shoot("ending");
    CloseEveryPopUp();
    Shoot("main-late");
    // Twelve days of it in the chronicle, over each span.
    Tap("ChronicleButton");
    ShootEach("chronicle", {"DayTab", "WeekTab", "AllTab"});
    Tap("CloseButton");
    // Everything known and built, every upgrade done.
    ShootEveryCard("late");
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
