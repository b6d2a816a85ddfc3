// The model container: lookups, the status refresh and its order of side
// effects, the population property and the food-income notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Labels.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Labels;

// Every test here starts from the created starting world, so the expected lists and counts depend
// on that content and its order.
class GameModelTest : public ModelTest {
protected:
    void SetUp() override {
        // The base step has to run first: it installs the empty model that NewWorld() fills.
        ModelTest::SetUp();
        NewWorld();
    }

    // Takes the raw pointer lists that the filtered getters return and turns them into names. The
    // order is kept, so comparing the result checks both content and order.
    template <typename Record>
    static std::vector<std::string> LabelsOf(const std::vector<Record*>& records) {
        std::vector<std::string> names;
        for (const Record* record : records)
            names.emplace_back(Labels::Name(record->Label()));
        return names;
    }
};

TEST_F(GameModelTest, FinishingGatheringUnlocksItsDependentsInOneRefresh) {
    // Building the world may already have set menu flags. Clearing them means the flags checked at
    // the end come from the steps below.
    Settings().DeleteAll();
    auto& gathering = TechOf(T::gathering);
    gathering.StartResearch();
    gathering.FinishResearch();
    // Finishing research does not refresh by itself, so the dependents of gathering only move on
    // this call.
    Model().UpdateStatuses();

    using V = std::vector<std::string>;
    EXPECT_EQ(LabelsOf(Model().GetTechnologies(TechStatus::active)), (V{"fire", "stoneWorking"}));
    EXPECT_EQ(LabelsOf(Model().GetTechnologies(TechStatus::finished)), (V{"gathering"}));
    EXPECT_EQ(LabelsOf(Model().GetActivities(ActivityStatus::active)), (V{"forestGathering"}));
    EXPECT_TRUE(Model().GetBuildings(BuildingStatus::active).empty());
    EXPECT_TRUE(SettingsFlag("menu_buttons_new_technologies"));
    EXPECT_TRUE(SettingsFlag("menu_buttons_new_activities"));
    // No building turned active, so the key must be absent altogether, not merely stored as zero.
    EXPECT_FALSE(Settings().HasKey("menu_buttons_new_buildings"));
}

TEST_F(GameModelTest, ARefreshWithNothingChangedKeepsEveryStatus) {
    // Flattens the statuses of technologies, buildings, upgrades, activities and bucket items into
    // one list of integers. The cast lets different enum types share that list, and the fixed
    // walking order makes two snapshots comparable.
    auto statuses = [this] {
        std::vector<int> all;
        for (const auto& tech : Model().GetTechnologies())
            all.push_back(static_cast<int>(tech->Status()));
        for (const auto& building : Model().GetBuildings()) {
            all.push_back(static_cast<int>(building->Status()));
            for (const auto& upgrade : building->Upgrades())
                all.push_back(static_cast<int>(upgrade->Status()));
        }
        for (const auto& activity : Model().GetActivities()) {
            all.push_back(static_cast<int>(activity->Status()));
            for (const auto& item : activity->Bucket())
                all.push_back(static_cast<int>(item->status));
        }
        return all;
    };
    const auto before = statuses();
    Settings().DeleteAll();
    Model().UpdateStatuses();
    EXPECT_EQ(statuses(), before);
    // A key here would mean the refresh announced a technology as new although its status stayed
    // the same.
    EXPECT_FALSE(Settings().HasKey("menu_buttons_new_technologies"));
}

TEST_F(GameModelTest, PassesRunTechnologiesBuildingsActivitiesThenUpgrades) {
    // `fire` turns active in pass 1 and its bonfire can only be seen active in
    // pass 2 once fire is finished; the upgrade event of pass 4 must come after
    // every building and activity has its final status.
    Force(T::fire, TechStatus::finished);
    Force(T::stoneWorking, TechStatus::finished);
    Model().ResourceInventory().AddResource(R::wood, 70);

    // Adding wood triggers a refresh of its own, so these records are put back to inactive after
    // it. In the other order they could already be active before the refresh under test.
    SetStored(BuildingOf(B::bonfire), "status", BuildingStatus::inactive);
    Force(UpgradeOf(B::bonfire, 2), BuildingStatus::inactive);
    SetStored(ActivityOf(A::stoneGathering), "status", ActivityStatus::inactive);

    std::vector<std::string> seen;
    // Subscribing after the setup keeps earlier status changes out of the list. The handler reads
    // both statuses at the moment of the event, which is what reveals the order of the passes.
    BuildingUpgrade::BuildingUpgradeStatusChanged.Subscribe([&](const void*, const auto&) {
        seen.push_back(std::string(Labels::Name(BuildingOf(B::bonfire).Status())) + " " +
                       std::string(Labels::Name(ActivityOf(A::stoneGathering).Status())));
    });
    Model().UpdateStatuses();
    // The single entry means one upgrade changed. Had upgrades run before the buildings pass, the
    // text would begin with "inactive".
    EXPECT_EQ(seen, std::vector<std::string>{"active active"});
}

TEST_F(GameModelTest, LookupsByLabelGiveTheFirstRecordOrNone) {
    // The label furnace exists both as a technology and as a building, so each lookup has to
    // search its own list.
    EXPECT_EQ(TechOf(T::furnace).Label(), T::furnace);
    EXPECT_EQ(BuildingOf(B::furnace).Label(), B::furnace);
    EXPECT_EQ(Model().GetResourceByLabel(R::skin)->Label(), R::skin);

    // A model that was never initialised holds no records, so lookups must answer null and the
    // upgrade scan must answer false.
    const GameModel empty;
    EXPECT_EQ(empty.GetTechnologyByLabel(T::fire), nullptr);
    EXPECT_EQ(empty.GetBuildingByLabel(B::mill), nullptr);
    EXPECT_EQ(empty.GetResourceByLabel(R::wood), nullptr);
    EXPECT_FALSE(empty.HasInProgressUpgrades());
}

TEST_F(GameModelTest, FilteredListsKeepTheListOrder) {
    using V = std::vector<std::string>;
    EXPECT_EQ(LabelsOf(Model().GetTechnologies(Tech::TechCategory::social, TechStatus::inactive)),
              (V{"tribe", "religion", "cooking", "livestock", "jewelry", "village", "trade"}));

    // Mining is finished first but expected second: the result follows the model's list, not the
    // order in which statuses changed.
    SetStored(ActivityOf(A::mining), "status", ActivityStatus::finished);
    SetStored(ActivityOf(A::stoneGathering), "status", ActivityStatus::finished);
    EXPECT_EQ(LabelsOf(Model().GetActivities(ActivityStatus::finished)),
              (V{"stoneGathering", "mining"}));
    // This is the complement of the list above: the two finished activities drop out and the other
    // four remain, whatever status they have.
    EXPECT_EQ(LabelsOf(Model().GetNonStatusActivities(ActivityStatus::finished)),
              (V{"forestGathering", "hunting", "livestock", "agriculture"}));
}

TEST_F(GameModelTest, UnlockedBuildingsAreThoseThatNameTheRecord) {
    using V = std::vector<std::string>;
    EXPECT_EQ(LabelsOf(Model().GetUnlockedBuildingsBy(TechOf(T::fire))),
              (V{"bonfire", "fireplace"}));
    // Walls appear here and again under mainFireplace below, so one building can name both a
    // technology and a building as requirements.
    EXPECT_EQ(LabelsOf(Model().GetUnlockedBuildingsBy(TechOf(T::agriculture))),
              (V{"walls", "barn"}));
    EXPECT_TRUE(Model().GetUnlockedBuildingsBy(TechOf(T::gathering)).empty());
    // Only direct dependents count. Walls need mainFireplace, which needs fireplace, yet walls are
    // not listed for fireplace.
    EXPECT_EQ(LabelsOf(Model().GetUnlockedBuildingsBy(BuildingOf(B::fireplace))),
              (V{"mainFireplace"}));
    EXPECT_EQ(LabelsOf(Model().GetUnlockedBuildingsBy(BuildingOf(B::mainFireplace))), (V{"walls"}));
    EXPECT_TRUE(Model().GetUnlockedBuildingsBy(BuildingOf(B::barn)).empty());
}

TEST_F(GameModelTest, HasInProgressUpgradesLooksAtEveryBuilding) {
    EXPECT_FALSE(Model().HasInProgressUpgrades());
    // A level 4 upgrade of a building that is not first in the list catches a scan that stops too
    // early. No refresh follows, so the query must read the current statuses.
    Force(UpgradeOf(B::barn, 4), BuildingStatus::inProgress);
    EXPECT_TRUE(Model().HasInProgressUpgrades());
}

TEST_F(GameModelTest, WritingThePopulationAlwaysNotifiesAndNeverBounds) {
    std::vector<const void*> senders;
    // The event is static while the vector is local to this test, so the handler must not outlive
    // it; the fixture's teardown clears the event.
    GameModel::PopulationChanged.Subscribe(
        [&](const void* sender, const Engine::EventArgs&) { senders.push_back(sender); });

    Model().SetPopulation(Model().Population());
    ASSERT_EQ(senders.size(), 1u) << "the same value still notifies";
    EXPECT_EQ(senders[0], &Model());

    // Neither a negative nor a very large value is clamped; both must read back as written.
    Model().SetPopulation(-12.5f);
    EXPECT_FLOAT_EQ(Model().Population(), -12.5f);
    Model().SetPopulation(5000.25f);
    EXPECT_FLOAT_EQ(Model().Population(), 5000.25f);
    // Three writes give three notifications: the unchanged value, -12.5 and 5000.25.
    EXPECT_EQ(senders.size(), 3u);
    // GetStored returns 0 when no field matches the name and type, so reading 1 also proves that
    // the integer field was found.
    EXPECT_EQ(GetStored<int>(Model(), "population"), 1) << "the legacy field is not touched";
}

TEST_F(GameModelTest, FoodIncomeNotificationReachesHandlersOnlyWhenThereAreAny) {
    GameModel::InvokeFoodIncomeChanged(this, Engine::EventArgs{});  // nobody listens: nothing

    std::vector<const void*> senders;
    GameModel::FoodIncomeChanged.Subscribe(
        [&](const void* sender, const Engine::EventArgs&) { senders.push_back(sender); });
    // A technology is passed as sender to show that the pointer reaches the handler unchanged and
    // is not replaced by the model. The earlier call is not replayed to the new handler.
    GameModel::InvokeFoodIncomeChanged(&TechOf(T::cooking), Engine::EventArgs{});
    EXPECT_EQ(senders, std::vector<const void*>{&TechOf(T::cooking)});
}

TEST_F(GameModelTest, InitBuildsTheWorldAndRefreshes) {
    // Replaces the world from SetUp with a bare model, so the results below come from Init()
    // alone.
    Core::GlobalRepository::GameModel = std::make_unique<GameModel>();
    Model().Init();
    EXPECT_EQ(Model().GetTechnologies().size(), 30u);
    // Gathering has no requirements, so a refresh is enough to make it active.
    EXPECT_EQ(TechOf(T::gathering).Status(), TechStatus::active);
}

}  // namespace
}  // namespace Tarvic::Testing
