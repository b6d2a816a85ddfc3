// The end of the age on the real game scene: the pop-up with the run's
// figures comes once, when the last thing there is to finish is finished.
#include <gtest/gtest.h>

#include <string>

#include "model/GameModel.h"
#include "platform/backends/AnalyticsBackend.h"
#include "services/AnalyticsReporter.h"
#include "tests/ui/main/MainSceneFixture.h"

namespace Tarvic::Testing {
namespace {

class EndingTest : public MainSceneTest {
protected:
    int AgeEndedEvents() {
        int count = 0;
        for (const auto& event : Platform::AnalyticsBackend::Events())
            count += event.name == "age_ended" ? 1 : 0;
        return count;
    }
    // Everything finished but, when asked, the last upgrade of the barn.
    void FinishEverything(bool lastUpgradeToo) {
        auto& model = Model();
        const auto* last = model.GetBuildingByLabel(Core::Model::Building::BuildingLabel::barn)
                               ->Upgrades()
                               .back()
                               .get();
        for (const auto& tech : model.GetTechnologies())
            tech->FinishResearch();
        for (const auto& building : model.GetBuildings()) {
            building->FinishBuilding();
            for (const auto& upgrade : building->Upgrades()) {
                if (lastUpgradeToo || upgrade.get() != last)
                    upgrade->FinishUpgrade();
            }
        }
        model.UpdateStatuses();
    }
};

TEST_F(EndingTest, ThePopUpComesOnceWhenTheLastThingIsFinished) {
    Launch();
    Memdra::Analytics::AnalyticsReporter::WaitForInitialization();
    FinishEverything(false);
    Frame(120);
    EXPECT_FALSE(ScreenHas("The Bronze Age Dawns")) << Screen();

    FinishEverything(true);
    Frame(120);
    ASSERT_TRUE(ScreenHas("The Bronze Age Dawns")) << Screen();
    EXPECT_TRUE(ScreenHas("Discoveries: 30 of 30")) << Screen();
    EXPECT_TRUE(ScreenHas("Upgrades: 12 of 12")) << Screen();
    EXPECT_TRUE(Model().History().EndingShown());
    EXPECT_EQ(AgeEndedEvents(), 1);

    Tap("Panel/CloseButton");
    Frame(300);
    EXPECT_FALSE(ScreenHas("The Bronze Age Dawns")) << "once only";
    EXPECT_EQ(AgeEndedEvents(), 1);
}

TEST_F(EndingTest, ItWaitsForThePopUpOnTopToClose) {
    Launch();
    game.Objects().populationManager->ShowAlertPopup(
        Core::PopulationManager::PopulationAlertType::growing);
    FinishEverything(true);
    Frame(120);
    EXPECT_FALSE(ScreenHas("The Bronze Age Dawns"));
    EXPECT_FALSE(Model().History().EndingShown());
    Tap("CloseButton");
    Frame(120);
    EXPECT_TRUE(ScreenHas("The Bronze Age Dawns")) << Screen();
}

}  // namespace
}  // namespace Tarvic::Testing
