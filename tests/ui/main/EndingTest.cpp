// The end of the age on the real game scene: the pop-up with the run's
// figures comes once, when the last thing there is to finish is finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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
    // The count holds together on its line (no-break spaces).
    EXPECT_TRUE(ScreenHas("Discoveries: 30\u00a0of\u00a030")) << Screen();
    EXPECT_TRUE(ScreenHas("Upgrades: 12\u00a0of\u00a012")) << Screen();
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

TEST_F(EndingTest, ANewTribeIsOfferedBesideClosingAndAsksFirst) {
    Launch();
    Memdra::Analytics::AnalyticsReporter::WaitForInitialization();
    FinishEverything(true);
    Frame(120);
    ASSERT_TRUE(ScreenHas("The Bronze Age Dawns")) << Screen();
    Tap("EndingPopup/Panel/NewTribeButton");
    Frame();
    ASSERT_TRUE(ScreenHas("Start a New Tribe?")) << Screen();
    // Keeping on playing goes back to the ending.
    Tap("NewTribePopup/Panel/CloseButton");
    Frame();
    EXPECT_TRUE(ScreenHas("The Bronze Age Dawns")) << Screen();
    Tap("EndingPopup/Panel/NewTribeButton");
    Frame();
    Tap("NewTribePopup/Panel/ConfirmButton");
    Tap("NewTribePopup/Panel/ConfirmButton");  // twice before the next frame
    // Marked as the old tribe ends, with the ended age among its figures.
    int started = 0;
    for (const auto& event : Platform::AnalyticsBackend::Events()) {
        if (event.name != "new_tribe_started")
            continue;
        ++started;
        const std::map<std::string, std::string> figures(event.params.begin(), event.params.end());
        EXPECT_EQ(figures.at("age_ended"), "true");
        EXPECT_EQ(figures.at("technologies"), "30");
        EXPECT_EQ(figures.at("upgrades"), "12");
    }
    EXPECT_EQ(started, 1);
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
        kept += entry.path().filename().string().rfind("before-new-tribe-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(kept, 1);
    Frame(2);
    // A new world, its guide first.
    EXPECT_FALSE(ScreenHas("The Bronze Age Dawns")) << Screen();
    EXPECT_FALSE(Model().History().EndingShown());
    EXPECT_TRUE(CanTap("NextButton")) << Screen();
}

}  // namespace
}  // namespace Tarvic::Testing
