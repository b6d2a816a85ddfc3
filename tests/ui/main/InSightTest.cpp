// What the main screen keeps in sight: the resources held and what is under
// way, with the time left; a tap on a running task opens its screen on it.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "model/BuildingUpgrade.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/activities/ActivityCard.h"
#include "ui/activities/ActivityItem.h"
#include "ui/build/BuildingCard.h"
#include "ui/build/BuildingItem.h"
#include "ui/build/BuildingScreen.h"
#include "ui/main/MainScene.h"
#include "ui/main/ResourceStrip.h"
#include "ui/main/RunningTasks.h"
#include "ui/shared/ProgressBar.h"
#include "ui/tech/TechCard.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Activity;
using Core::Model::Building;
using Core::Model::Resource;
using Core::Model::Tech;
using Scripts::UI::MainScreen::ResourceStrip;
using Scripts::UI::MainScreen::RunningTasks;

class InSightTest : public MainSceneTest {
protected:
    void Finish(Tech::TechLabel label) {
        Tech& tech = *Model().GetTechnologyByLabel(label);
        tech.StartResearch();
        tech.FinishResearch();
        Model().UpdateStatuses();
    }
    std::vector<std::string> RowNames() {
        std::vector<std::string> names;
        for (const auto* row : Views().runningTasks->Rows())
            names.push_back(row->Name->Text());
        return names;
    }
};

TEST_F(InSightTest, TheStripShowsEveryResourceAndFollowsTheStock) {
    Launch();
    const ResourceStrip& strip = *Views().resourceStrip;
    // Guards the loop, which uses one index for both lists. The loop in turn fixes the order that
    // Cells()[0], the wood, relies on below.
    ASSERT_EQ(strip.Cells().size(), Model().GetResources().size());
    for (std::size_t i = 0; i < strip.Cells().size(); ++i) {
        EXPECT_EQ(strip.Cells()[i].label, Model().GetResources()[i]->Label());
        EXPECT_EQ(strip.Cells()[i].icon->Picture(), Model().GetResources()[i]->Image());
        EXPECT_EQ(strip.Cells()[i].amount->Text(), "0");
    }
    Model().ResourceInventory().AddResource(Resource::ResourceLabel::wood, 120);
    Frame();
    EXPECT_EQ(strip.Cells()[0].amount->Text(), "120");
    EXPECT_TRUE(ScreenHas("Wood: 120 Stone: 0 Flint: 0 Copper Ore: 0 Bones: 0 Hides: 0"))
        << Screen();
    // A cost paid shows at once too.
    Finish(Tech::TechLabel::gathering);
    Finish(Tech::TechLabel::fire);
    Model().GetBuildingByLabel(Building::BuildingLabel::bonfire)->StartBuilding();
    Frame();
    // Of the 120 wood, 70 went into the bonfire when its construction started, not when it ended.
    EXPECT_EQ(strip.Cells()[0].amount->Text(), "50");
}

TEST_F(InSightTest, AmountsStayFourCharactersWide) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"},          {9999, "9999"},
        {10000, "10K"},    {999999, "999K"},
        {1000000, "1M"},   {1250000, "1.2M"},
        {12500000, "12M"}, {-5, "-5"},
        {-12345, "-12K"},  {std::numeric_limits<int>::min(), "-2.1B"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(ResourceStrip::FormatAmount(amount), text) << amount;
}

TEST_F(InSightTest, EverythingUnderWayHasARowWithItsTimeLeft) {
    Launch();
    EXPECT_TRUE(Views().runningTasks->Rows().empty());
    Finish(Tech::TechLabel::gathering);
    Model().ResourceInventory().AddResource(Resource::ResourceLabel::wood, 500);
    Model().GetTechnologyByLabel(Tech::TechLabel::fire)->StartResearch();
    Model().GetActivityByLabel(Activity::ActivityLabel::forestGathering)->StartActivity();
    Frame();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Fire", "Forest Gathering"}));
    Wait(5.0);
    const auto& rows = Views().runningTasks->Rows();
    ASSERT_EQ(rows.size(), 2u);
    // Fire costs 15 points at 1 a second, the trip 15 at 1 a second: a bit
    // over 5 points done reads 6, with the 9 seconds the other 9 points take.
    EXPECT_EQ(rows[0]->Progress->percentText->Text(), "6/15");
    EXPECT_EQ(rows[0]->Progress->TimeLeft->Text(), "0:09");
    EXPECT_EQ(rows[1]->Progress->TimeLeft->Text(), "0:09");
    EXPECT_TRUE(ScreenHas("] Fire [###-------] 6/15 \u00b7 0:09")) << Screen();
    // Finished, the research goes; the bonfire's construction comes.
    Wait(10.0);
    Model().GetBuildingByLabel(Building::BuildingLabel::bonfire)->StartBuilding();
    Frame();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Bonfire"}));
}

TEST_F(InSightTest, ATapOnARowOpensItsScreenOnItsRecord) {
    Launch();
    for (auto label : {Tech::TechLabel::gathering, Tech::TechLabel::fire})
        Finish(label);
    // A research of another category than the one a screen opens on.
    Tech& tribe = *Model().GetTechnologyByLabel(Tech::TechLabel::tribe);
    Model().SetPopulation(20.0f);
    Model().UpdateStatuses();
    ASSERT_EQ(tribe.Status(), Tech::TechStatus::active);
    tribe.StartResearch();
    Model().ResourceInventory().AddResource(Resource::ResourceLabel::wood, 500);
    Building& bonfire = *Model().GetBuildingByLabel(Building::BuildingLabel::bonfire);
    bonfire.StartBuilding();
    Activity& forest = *Model().GetActivityByLabel(Activity::ActivityLabel::forestGathering);
    forest.StartActivity();
    Frame();

    Tap("running-tribe");
    Frame();
    auto* techScreen = TopScreen<UI::TechScreen::TechScreen>();
    ASSERT_NE(techScreen, nullptr);
    EXPECT_EQ(techScreen->SelectedCategory(), Tech::TechCategory::social);
    EXPECT_EQ(techScreen->Card()->GetTech(), &tribe);
    techScreen->Close();
    Frame();

    Tap("running-bonfire");
    Frame();
    auto* buildingScreen = TopScreen<UI::BuildScreen::BuildingScreen>();
    ASSERT_NE(buildingScreen, nullptr);
    EXPECT_EQ(buildingScreen->Card()->GetBuilding(), &bonfire);
    for (const auto* item : buildingScreen->Items())
        EXPECT_EQ(item->IsSelected(), item->GetBuilding() == &bonfire);
    buildingScreen->Close();
    Frame();

    Tap("running-forestGathering");
    Frame();
    auto* activitiesScreen = TopScreen<ActivitiesScreen>();
    ASSERT_NE(activitiesScreen, nullptr);
    EXPECT_EQ(activitiesScreen->Card()->GetActivity(), &forest);
}

TEST_F(InSightTest, TheFrameCounterShowsOnlyWhenAskedFor) {
    Launch();
    ASSERT_NE(Views().Fps, nullptr);
    EXPECT_FALSE(Views().Fps->IsActiveSelf());
    Scripts::UI::MainScene::ShowFps(game.GetScene(), true);
    // The switch takes effect at once, as no frame runs in between.
    EXPECT_TRUE(Views().Fps->IsActiveSelf());
}

}  // namespace
}  // namespace Tarvic::Testing
