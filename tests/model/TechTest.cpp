// Technologies: status rule, start and finish, analytics, texts and picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

class TechTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        NewWorld();
    }
};

// The refresh of a new world makes gathering available, and that step from inactive to active is
// what raises the badge.
TEST_F(TechTest, ANewWorldOffersGatheringAndRaisesTheBadgeDurably) {
    EXPECT_EQ(TechOf(T::gathering).Status(), TechStatus::active);
    ReloadSettings();  // what a relaunch would read: the write was flushed at once
    EXPECT_TRUE(SettingsFlag("menu_buttons_new_technologies"));
}

TEST_F(TechTest, AvailabilityFollowsThePopulationOnlyOnce) {
    // tribe: fire and 10 people.
    Force(T::fire, TechStatus::finished);
    auto& tribe = TechOf(T::tribe);
    // 9.5 counts as 9 whole people, one short of the 10 needed.
    Model().SetPopulation(9.5f);
    Model().UpdateStatuses();
    EXPECT_EQ(tribe.Status(), TechStatus::inactive);

    // Creating the world has already raised the badge, so the settings are emptied to tie the next
    // check to this update alone.
    Settings().DeleteAll();
    Model().SetPopulation(10.0f);
    Model().UpdateStatuses();
    EXPECT_EQ(tribe.Status(), TechStatus::active);
    EXPECT_TRUE(SettingsFlag("menu_buttons_new_technologies"));

    Settings().DeleteAll();
    // The population drops below the requirement again. The technology keeps its status, and an
    // update that makes nothing newly available writes no badge.
    Model().SetPopulation(4.0f);
    Model().UpdateStatuses();
    EXPECT_EQ(tribe.Status(), TechStatus::active) << "an active technology never locks again";
    EXPECT_FALSE(Settings().HasKey("menu_buttons_new_technologies"));
}

// From any status but active the call changes nothing, and points already gathered are kept. Only
// a real start sets them back, here from 7.5 to 0.
TEST_F(TechTest, StartResearchOnlyFromActive) {
    for (const auto status : {TechStatus::inactive, TechStatus::inProgress, TechStatus::finished}) {
        auto& fire = TechOf(T::fire);
        Force(T::fire, status);
        fire.SetGeneratedSearchPoints(7.5f);
        fire.StartResearch();
        EXPECT_EQ(fire.Status(), status);
        EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 7.5f);
    }
    auto& fire = TechOf(T::fire);
    Force(T::fire, TechStatus::active);
    fire.SetGeneratedSearchPoints(7.5f);
    fire.StartResearch();
    EXPECT_EQ(fire.Status(), TechStatus::inProgress);
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 0.0f);
}

// Gathering meets its requirements in a new world, so an inactive one would become active here.
// The status alone has to hold the update back.
TEST_F(TechTest, UpdateStatusLeavesEveryOtherStatusAlone) {
    for (const auto status : {TechStatus::active, TechStatus::inProgress, TechStatus::finished}) {
        Force(T::gathering, status);
        Settings().DeleteAll();
        TechOf(T::gathering).UpdateStatus();
        EXPECT_EQ(TechOf(T::gathering).Status(), status);
        EXPECT_FALSE(Settings().HasKey("menu_buttons_new_technologies"));
    }
}

// Finishing does not reset the points as starting does. The event goes out when an effect touches
// food income or the population limit, so fire, with productivity only, stays silent.
TEST_F(TechTest, FinishingKeepsThePointsAndNotifiesOnlyForFoodOrLimitEffects) {
    struct Case {
        T label;
        int notifications;
    };
    // gathering: foodIncome 5; fire: productivity 15; religion: populationLimit 25,
    // which the population simulation must hear of too.
    const Case cases[] = {{T::gathering, 1}, {T::fire, 0}, {T::religion, 1}, {T::spearHunt, 1}};
    for (const Case& c : cases) {
        int notifications = 0;
        const void* sender = nullptr;
        // The event belongs to the class and outlives this loop pass, while the handler refers to
        // local variables of the pass. It has to be unsubscribed before they go out of scope, or a
        // later notification would write to dead variables.
        const auto token = GameModel::FoodIncomeChanged.Subscribe([&](const void* s, const auto&) {
            ++notifications;
            sender = s;
        });
        auto& tech = TechOf(c.label);
        Force(c.label, TechStatus::inProgress);
        tech.SetGeneratedSearchPoints(123.0f);
        tech.FinishResearch();
        EXPECT_EQ(tech.Status(), TechStatus::finished);
        EXPECT_FLOAT_EQ(tech.GeneratedSearchPoints(), 123.0f);
        EXPECT_EQ(notifications, c.notifications) << static_cast<int>(c.label);
        if (c.notifications > 0) {
            // The sender is the technology itself, which lets a listener tell who caused the
            // change.
            EXPECT_EQ(sender, &tech);
        }
        GameModel::FoodIncomeChanged.Unsubscribe(token);
    }
}

// Finishing changes only the technology itself. Others become available in a separate status
// update, so a caller has to run one afterwards.
TEST_F(TechTest, FinishingNeitherRefreshesNorRaisesTheBadge) {
    Settings().DeleteAll();
    Force(T::gathering, TechStatus::inProgress);
    TechOf(T::gathering).FinishResearch();
    EXPECT_EQ(TechOf(T::fire).Status(), TechStatus::inactive);
    EXPECT_FALSE(Settings().HasKey("menu_buttons_new_technologies"));
}

TEST_F(TechTest, FinishingLogsTheTwoAnalyticsEventsInOrder) {
    StartAnalytics();
    // Each finish logs an event with the label in its name, then a general one with the label as a
    // parameter. Trade comes before fire here although its value is higher, so the log follows the
    // order of finishing.
    for (const T label : {T::trade, T::fire}) {
        Force(label, TechStatus::inProgress);
        TechOf(label).FinishResearch();
    }
    EXPECT_EQ(AnalyticsEvents(),
              (std::vector<std::string>{"tech_finished_trade", "technologies_finished label=trade",
                                        "tech_finished_fire", "technologies_finished label=fire"}));
}

TEST_F(TechTest, TextsUseTheLabelAndThePictureTheCategory) {
    UseTexts({{"tech_stoneWorking_name", "Stone working"},
              {"tech_stoneWorking_description", "Short"},
              {"tech_stoneWorking_full_description", "Long"}});
    const auto& tech = TechOf(T::stoneWorking);
    EXPECT_EQ(tech.Name(), "Stone working");
    EXPECT_EQ(tech.Description(), "Short");
    EXPECT_EQ(tech.FullDescription(), "Long");
    // A key without a text gives "--" even when other texts are loaded.
    EXPECT_EQ(TechOf(T::fire).Name(), "--");

    for (const auto& each : Model().GetTechnologies()) {
        // Whatever is neither science nor social is expected to be engineering. The category comes
        // from the technology under test, so this loop checks the path but not whether the
        // category is right.
        const char* category = each->Category() == Tech::TechCategory::science  ? "science"
                               : each->Category() == Tech::TechCategory::social ? "social"
                                                                                : "engineering";
        EXPECT_EQ(each->Image().assetPath,
                  std::string("Sprites/GameElements/TechCategory/") + category);
    }
    // Names the category outright for one technology, which the loop above cannot do.
    EXPECT_EQ(TechOf(T::plow).Image().assetPath, "Sprites/GameElements/TechCategory/engineering");
}

}  // namespace
}  // namespace Tarvic::Testing
