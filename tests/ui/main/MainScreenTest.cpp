// The main screen frame on the real game scene: the canvas, the menu and its
// badges, the screens it opens and the population bar.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/SceneObject.h"
#include "model/NewBadge.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/build/BuildingScreen.h"
#include "ui/main/PopulationBar.h"
#include "ui/main/TopEvents.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::NewBadge;
using PopulationStatus = Core::PopulationManager::PopulationStatus;

// Checks how the main screen is wired together: the managers get their views at launch and lose
// them with the canvas, the menu opens screens and shows badges, and the population bar follows
// the model. The badge tests write flags straight to the settings store and see whether the menu
// picks them up within a frame. Entries lists the menu's buttons, so one loop can put them through
// the same steps. Tap runs no frame of its own, which lets a test tell what happens inside the tap
// from what happens on the frame after it.
class MainScreenTest : public MainSceneTest {
protected:
    static Platform::SettingsStore& Store() { return Platform::Services::GetSettings(); }

    // The three menu entries: settings type, button, badge.
    struct MenuEntry {
        // BottomMenu::KeyOf turns the type into its settings key; button and badge are names of
        // scene objects, for Tap and Shown.
        const char* type;
        const char* button;
        const char* badge;
    };
    static constexpr MenuEntry Entries[] = {
        {"technologies", "TechnologiesButton", "TechnologiesNew"},
        {"buildings", "BuildingsButton", "BuildingsNew"},
        {"activities", "ActivitiesButton", "ActivitiesNew"},
    };

    // A closed screen can stay among the children until it is torn down, so destroyed ones are
    // left out of the count.
    template <typename S>
    int ScreensOfKind() {
        int count = 0;
        for (const auto& child : Views().ScreensParent->Children()) {
            if (!child->IsDestroyed() && child->GetComponent<S>() != nullptr)
                ++count;
        }
        return count;
    }
};

TEST_F(MainScreenTest, LaunchBuildsTheMainCanvasAndHandsTheViewsToTheManagers) {
    Launch();
    const auto views = Views();
    ASSERT_NE(views.MainCanvas, nullptr);
    EXPECT_EQ(game.GetScene().FindWithTag("MainCanvas"), views.MainCanvas);
    // The manager keeps the bar as a pointer to its Core base type, so the view is cast to that
    // type before the two are compared.
    EXPECT_EQ(game.Objects().populationManager->PopulationBar,
              static_cast<Core::PopulationBarView*>(views.populationBar));
    EXPECT_EQ(game.Objects().gameEventsManager->TopEvents,
              static_cast<Core::TopEventsView*>(views.topEvents));
    EXPECT_TRUE(game.Objects().populationManager->CreateAlertPopup);
    EXPECT_TRUE(game.Objects().gameEventsManager->CreateEventPopup);
    // The menu reads as three buttons on one line.
    EXPECT_TRUE(ScreenHas("TECHNOLOGIES")) << Screen();
    EXPECT_TRUE(ScreenHas("BUILDINGS")) << Screen();
    EXPECT_TRUE(ScreenHas("ACTIVITIES")) << Screen();
}

TEST_F(MainScreenTest, BadgesShowExactlyWhenTheirFlagHoldsOne) {
    Launch();
    struct Value {
        std::optional<int> stored;
        bool shown;
    };
    const Value values[] = {{std::nullopt, false}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const MenuEntry& entry : Entries) {
        for (const Value& value : values) {
            SCOPED_TRACE(std::string(entry.type) + " " +
                         (value.stored ? std::to_string(*value.stored) : "missing"));
            for (const MenuEntry& other : Entries)
                Store().DeleteKey(NewBadge::KeyOf(other.type));
            if (value.stored)
                Store().SetInt(NewBadge::KeyOf(entry.type), *value.stored);
            Frame();
            // Within one frame, whoever wrote the flag; the others stay off.
            for (const MenuEntry& other : Entries)
                EXPECT_EQ(Shown(Canvas(), other.badge), &other == &entry && value.shown)
                    << other.badge;
        }
    }
}

TEST_F(MainScreenTest, BadgeIsOffRightAfterItsScreenOpensEvenWhenItsInitRaisesIt) {
    Launch();
    for (const MenuEntry& entry : Entries) {
        SCOPED_TRACE(entry.type);
        Store().SetInt(NewBadge::KeyOf(entry.type), 1);
        Frame();
        ASSERT_TRUE(Shown(Canvas(), entry.badge));
        Tap(entry.button);
        EXPECT_FALSE(NewBadge::IsRaised(entry.type));
        Frame();
        EXPECT_FALSE(Shown(Canvas(), entry.badge));
    }

    // A still locked building whose other needs are met raises the buildings
    // flag at every status refresh, the one inside the screen's Init too: fire
    // is known, the wood for the bonfire is not there.
    Model().GetTechnologyByLabel(Core::Model::Tech::TechLabel::fire)->FinishResearch();
    Store().SetInt(NewBadge::KeyOf("buildings"), 0);
    Model().UpdateStatuses();
    ASSERT_TRUE(NewBadge::IsRaised("buildings"));
    Store().SetInt(NewBadge::KeyOf("buildings"), 0);
    Tap("BuildingsButton");
    EXPECT_FALSE(NewBadge::IsRaised("buildings"));
    // The clear is saved at once.
    ReloadSettings();
    EXPECT_EQ(Store().GetInt(NewBadge::KeyOf("buildings"), -1), 0);
}

TEST_F(MainScreenTest, EveryTapOpensOneMoreScreen) {
    Launch();
    // The second round shows that an open screen is not reused: by then each kind counts two.
    for (int taps = 1; taps <= 2; ++taps) {
        Tap("TechnologiesButton");
        Tap("BuildingsButton");
        Tap("ActivitiesButton");
        Frame();
        EXPECT_EQ(ScreensOfKind<UI::TechScreen::TechScreen>(), taps);
        EXPECT_EQ(ScreensOfKind<UI::BuildScreen::BuildingScreen>(), taps);
        EXPECT_EQ(ScreensOfKind<ActivitiesScreen>(), taps);
    }
    // Two rounds of three screens, with nothing else under the parent.
    EXPECT_EQ(Views().ScreensParent->Children().size(), 6u);
}

TEST_F(MainScreenTest, AScreenCoversTheGearSoATapOnItsCloseButtonClosesIt) {
    Launch();
    EXPECT_TRUE(CanTap("SettingsButton"));
    for (const MenuEntry& entry : Entries) {
        Tap(entry.button);
        Frame();
        Engine::SceneObject& root = game.GetScene().Root();
        // What covers what is judged by the computed rectangles, so the layout has to be worked
        // out before the hit test and CanTap.
        Engine::LayoutEngine::ComputeAtReferenceSize(root);
        // The last child is the screen just opened, and the search for the close button stays
        // inside it.
        Engine::SceneObject* screen = Views().ScreensParent->Children().back().get();
        Engine::SceneObject* close = screen->FindDescendant("CloseButton");
        ASSERT_NE(close, nullptr) << entry.button;
        const Engine::Rect rect = close->GetComponent<Engine::Layout>()->ComputedRect();
        // Both sit in the top right corner: the one drawn on top takes the tap.
        EXPECT_EQ(Engine::TapRouter::HitTest(
                      root, {rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f}),
                  close->GetComponent<Engine::Button>())
            << entry.button;
        EXPECT_FALSE(CanTap("SettingsButton")) << entry.button;
        // This screen goes before the next entry opens its own, or the bare name would fit two
        // close buttons and Tap would throw.
        Tap("CloseButton");
        Frame();
    }
    EXPECT_TRUE(CanTap("SettingsButton"));
}

TEST_F(MainScreenTest, PopulationBarShowsHeadsAndTheFoodDirection) {
    Launch();
    auto& bar = *Views().populationBar;
    struct Case {
        int population;
        int limit;
        PopulationStatus status;
        const char* text;
        const char* indicator;  // nullptr: none
    };
    // Status 9 lies outside the named values: the text is still updated, but no indicator lights.
    const Case cases[] = {
        {12, 50, PopulationStatus::growing, "Population: 12/50", "IndicatorGreen"},
        {50, 50, PopulationStatus::stable, "Population: 50/50", "IndicatorYellow"},
        {7, 120, PopulationStatus::decreasing, "Population: 7/120", "IndicatorRed"},
        {3, 50, static_cast<PopulationStatus>(9), "Population: 3/50", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The status is passed in and not worked out from the counts. The bar is reused from case
        // to case, so the indicator lit before has to go out.
        bar.UpdateBar(c.population, c.limit, c.status);
        EXPECT_EQ(bar.PopulationText->Text(), c.text);
        for (const char* indicator : {"IndicatorGreen", "IndicatorYellow", "IndicatorRed"}) {
            // The null check comes first because a std::string must not be built from a null
            // pointer. The string makes == compare characters, not addresses.
            const bool wanted = c.indicator != nullptr && std::string(c.indicator) == indicator;
            EXPECT_EQ(Shown(bar.Owner(), indicator), wanted) << indicator;
        }
    }
}

TEST_F(MainScreenTest, PopulationBarFollowsTheModelRoundedDown) {
    Launch();
    const int limit = Model().PopulationLimit();
    // 12.9 heads read as 12. The bar has to follow within this call, as no frame runs before the
    // check.
    Model().SetPopulation(12.9f);
    EXPECT_EQ(Text(Canvas(), "PopulationText"), "Population: 12/" + std::to_string(limit));
    EXPECT_TRUE(ScreenHas("Population: 12/" + std::to_string(limit)));
}

TEST_F(MainScreenTest, AReachedPopulationGateRaisesItsBadgeInTheFrameOfTheStep) {
    Launch();
    using Core::Model::Tech;
    // Tribe wants fire and 10 people; food for 17 keeps nine growing.
    for (const auto label :
         {Tech::TechLabel::fire, Tech::TechLabel::gathering, Tech::TechLabel::spearHunt})
        Model().GetTechnologyByLabel(label)->FinishResearch();
    Model().SetPopulation(9.99f);
    Model().UpdateStatuses();
    Store().SetInt(NewBadge::KeyOf("technologies"), 0);
    Frame();
    ASSERT_EQ(Model().GetTechnologyByLabel(Tech::TechLabel::tribe)->Status(),
              Tech::TechStatus::inactive);
    ASSERT_FALSE(Shown(Canvas(), "TechnologiesNew"));

    // The next minute step makes ten: in that very frame the badge is up.
    Wait(60.0);
    ASSERT_GE(Model().Population(), 10.0f);
    EXPECT_TRUE(Shown(Canvas(), "TechnologiesNew"));
    EXPECT_EQ(Model().GetTechnologyByLabel(Tech::TechLabel::tribe)->Status(),
              Tech::TechStatus::active);
    Tap("TechnologiesButton");
    Frame();
    Tap("SocialTab");
    Frame();
    Tap("tribe");
    Frame();
    EXPECT_TRUE(CanTap("ResearchButton")) << Screen();
}

TEST_F(MainScreenTest, OnlyAGateCrossedCallsForARefresh) {
    Launch();
    // Tribe 10, houses 30, copper 40, agriculture 50, mine 70, walls 100.
    struct Case {
        float from;
        float to;
        bool crossed;
    };
    const Case cases[] = {
        {9.99f, 10.0f, true},  {10.0f, 9.99f, true},  {9.0f, 9.99f, false},
        {10.0f, 10.9f, false}, {11.0f, 29.0f, false}, {25.0f, 31.0f, true},
        {1.0f, 150.0f, true},  {100.5f, 99.5f, true}, {100.0f, 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_EQ(Model().CrossesPopulationGate(c.from, c.to), c.crossed);
    }
}

TEST_F(MainScreenTest, ManagersForgetTheViewsWhenTheCanvasGoes) {
    Launch();
    Canvas().Destroy();
    Frame();
    EXPECT_EQ(game.Objects().populationManager->PopulationBar, nullptr);
    EXPECT_EQ(game.Objects().gameEventsManager->TopEvents, nullptr);
    // Pop-ups have nowhere to go: an error line, no crash.
    game.Objects().populationManager->ShowAlertPopup(
        Core::PopulationManager::PopulationAlertType::growing);
    Model().SetPopulation(3.0f);
    Frame();
    bool logged = false;
    for (const auto& line : LogLines().Lines())
        logged = logged || line.text == "alert pop-up: no place for it";
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace Tarvic::Testing
