// The main screen frame on the real game scene: the canvas, the menu and its
// badges, the screens it opens, the background and the population bar.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "model/Building.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/main/BackgroundManager.h"
#include "ui/main/BottomMenu.h"
#include "ui/main/PopulationBar.h"
#include "ui/main/TopEvents.h"

namespace Tarvic::Testing {
namespace {

using Scripts::UI::BottomMenu;

class MainScreenTest : public MainSceneTest {};

TEST_F(MainScreenTest, LaunchBuildsTheMainCanvasAndHandsTheViewsToTheManagers) {
    Launch();
    const auto views = Views();
    ASSERT_NE(views.MainCanvas, nullptr);
    EXPECT_EQ(game.GetScene().FindWithTag("MainCanvas"), views.MainCanvas);
    EXPECT_EQ(game.Objects().populationManager->PopulationBar,
              static_cast<Core::PopulationBarView*>(views.populationBar));
    EXPECT_EQ(game.Objects().gameEventsManager->TopEvents,
              static_cast<Core::TopEventsView*>(views.topEvents));
    EXPECT_TRUE(game.Objects().populationManager->CreateAlertPopup);
    EXPECT_TRUE(game.Objects().gameEventsManager->CreateEventPopup);
    std::cout << Screen();
    Tap("TechnologiesButton");
    Frame();
    std::cout << Screen();
    Tap("BuildingsButton");
    Frame();
    std::cout << Screen();
    Tap("ActivitiesButton");
    Frame();
    std::cout << Screen();
}

}  // namespace
}  // namespace Tarvic::Testing
