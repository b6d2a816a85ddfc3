// Buildings and their upgrades: status rules, the badge, starting and
// spending, finishing, merged effects and the upgrade queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Labels.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Labels;

// Drives buildings and their upgrades through the world that SetUp makes, mostly the bonfire,
// mill, barn and hut of the starting content. A test forces statuses or changes the stock, calls
// one operation, and reads back statuses, stock, effects, log lines or events. Changing the stock
// refreshes statuses by itself, and that refresh can raise further events, so the order of
// forcing, stocking and subscribing decides what a test sees. Logs and settings are cleared just
// before the step under test, so that what is found afterwards comes from that step.
class BuildingTest : public ModelTest {
protected:
    // The base set-up runs before NewWorld; each test then starts with nothing built and no wood,
    // which is why the stock figures below count from 0.
    void SetUp() override {
        ModelTest::SetUp();
        NewWorld();
    }

    // Turns effects into texts such as "foodIncome 30", keeping their order. Comparing the texts
    // therefore checks type, amount, order and count at once, where comparing the unique_ptrs
    // would only compare addresses.
    static std::vector<std::string> Describe(const std::vector<std::unique_ptr<Effect>>& effects) {
        std::vector<std::string> texts;
        for (const auto& effect : effects)
            texts.push_back(std::string(Labels::Name(effect->type)) + " " +
                            std::to_string(effect->amount));
        return texts;
    }

    // Builds an upgrade with a single effect and no requirements of its own. Its Building pointer
    // is left alone here, since AddUpgrade sets it when the building takes ownership.
    static std::unique_ptr<BuildingUpgrade> MakeUpgrade(int level, E type, int amount) {
        auto upgrade = std::make_unique<BuildingUpgrade>();
        upgrade->SetLevel(level);
        auto effect = std::make_unique<Effect>();
        effect->type = type;
        effect->amount = amount;
        upgrade->ResultEffects().push_back(std::move(effect));
        return upgrade;
    }
};

// The bonfire needs fire and 70 wood. With fire finished and no wood it stays inactive, yet the
// flag is set; once fire is no longer finished the flag stays away.
TEST_F(BuildingTest, LackingOnlyResourcesRaisesTheBadgeAtEveryRefresh) {
    Force(T::fire, TechStatus::finished);
    for (int refresh = 0; refresh < 3; ++refresh) {
        // Wiping the settings in each round means the flag can only come from the refresh that
        // follows. The status stays inactive through all three rounds, so the badge doesn't depend
        // on a status change.
        Settings().DeleteAll();
        Model().UpdateStatuses();
        EXPECT_EQ(BuildingOf(B::bonfire).Status(), BuildingStatus::inactive);
        EXPECT_TRUE(SettingsFlag("menu_buttons_new_buildings")) << refresh;
    }
    // Lacking a technology: no badge.
    Force(T::fire, TechStatus::active);
    // The last round left the flag set, so it has to go before its absence can prove anything.
    Settings().DeleteAll();
    Model().UpdateStatuses();
    EXPECT_FALSE(Settings().HasKey("menu_buttons_new_buildings"));
}

TEST_F(BuildingTest, AnActiveBuildingFallsBackWhenItsStockIsSpentElsewhere) {
    Force(T::fire, TechStatus::finished);
    // Exactly the 70 wood the bonfire asks for: meeting a requirement to the unit is enough.
    // AddResource refreshes the statuses, so no UpdateStatuses call is needed.
    Model().ResourceInventory().AddResource(R::wood, 70);
    EXPECT_EQ(BuildingOf(B::bonfire).Status(), BuildingStatus::active);

    // Spent on something else: the subtraction's refresh takes it back.
    Model().ResourceInventory().SubstractResource(R::wood, 10);
    // 70 - 10 leaves 60, short of the 70 needed.
    EXPECT_EQ(BuildingOf(B::bonfire).Status(), BuildingStatus::inactive);

    // Clears what the first unlocking may have written, so the flag read at the end belongs to the
    // second one, when the stock goes from 60 back to 70.
    Settings().DeleteAll();
    Model().ResourceInventory().AddResource(R::wood, 10);
    EXPECT_EQ(BuildingOf(B::bonfire).Status(), BuildingStatus::active);
    ReloadSettings();
    EXPECT_TRUE(SettingsFlag("menu_buttons_new_buildings"));
}

TEST_F(BuildingTest, StartBuildingTakesTheResourcesAfterTheStatusChange) {
    Force(T::fire, TechStatus::finished);
    Model().ResourceInventory().AddResource(R::wood, 100);
    auto& bonfire = BuildingOf(B::bonfire);
    ASSERT_EQ(bonfire.Status(), BuildingStatus::active);
    // A leftover other than zero, so that the 0 expected below shows a reset by StartBuilding.
    bonfire.SetGeneratedBuildingPoints(4.0f);

    // The level-2 and level-3 upgrades (70 and 100 wood) lock in the refresh
    // that the subtraction runs; by then the building must be in progress.
    std::vector<BuildingStatus> seen;
    // Subscribed after the wood came in, so the events of the upgrades unlocking at 100 wood
    // aren't recorded.
    BuildingUpgrade::BuildingUpgradeStatusChanged.Subscribe(
        [&](const void*, const auto&) { seen.push_back(bonfire.Status()); });
    bonfire.StartBuilding();

    // 100 - 70 for the bonfire itself.
    EXPECT_EQ(Stock(R::wood), 30);
    EXPECT_EQ(bonfire.Status(), BuildingStatus::inProgress);
    EXPECT_FLOAT_EQ(bonfire.GeneratedBuildingPoints(), 0.0f);
    // Two entries, for levels 2 and 3. Levels 4 and 5 need 150 and 200 wood, so they were still
    // locked at 100 and have no change to report. Taking the wood before changing the status would
    // show another status here.
    EXPECT_EQ(seen, (std::vector<BuildingStatus>(2, BuildingStatus::inProgress)));
}

// The 100 wood covers the bonfire's price of 70, so a refusal can't be put down to the stock. As
// no round spends anything, one delivery serves all three.
TEST_F(BuildingTest, StartBuildingOutsideActiveDoesNothing) {
    Model().ResourceInventory().AddResource(R::wood, 100);
    for (const auto status :
         {BuildingStatus::inactive, BuildingStatus::inProgress, BuildingStatus::finished}) {
        Force(B::bonfire, status);
        // Not zero, so that a reset of the points would show as well as a change of status or
        // stock.
        BuildingOf(B::bonfire).SetGeneratedBuildingPoints(3.0f);
        BuildingOf(B::bonfire).StartBuilding();
        EXPECT_EQ(BuildingOf(B::bonfire).Status(), status);
        EXPECT_FLOAT_EQ(BuildingOf(B::bonfire).GeneratedBuildingPoints(), 3.0f);
        EXPECT_EQ(Stock(R::wood), 100);
    }
}

// The bonfire's upgrades ask for 70, 100, 150 and 200 wood and for no technology or building. Fire
// isn't researched here, which holds back the bonfire but not its upgrades.
TEST_F(BuildingTest, UpgradesUnlockByTheirResourcesAlone) {
    std::vector<int> changed;
    BuildingUpgrade::BuildingUpgradeStatusChanged.Subscribe(
        [&](const void* sender, const Core::Model::BuildingUpgradeEventAgrs& args) {
            // The upgrade itself is the sender, not its building, so handlers can tell upgrades
            // apart by address.
            EXPECT_EQ(sender, args.upgrade);
            changed.push_back(args.upgrade->Level());
        });
    // The bonfire itself is not even unlocked.
    Model().ResourceInventory().AddResource(R::wood, 150);

    auto& bonfire = BuildingOf(B::bonfire);
    EXPECT_EQ(bonfire.Status(), BuildingStatus::inactive);
    EXPECT_EQ(UpgradeOf(B::bonfire, 2).Status(), BuildingStatus::active);
    EXPECT_EQ(UpgradeOf(B::bonfire, 3).Status(), BuildingStatus::active);
    EXPECT_EQ(UpgradeOf(B::bonfire, 4).Status(), BuildingStatus::active);
    EXPECT_EQ(UpgradeOf(B::bonfire, 5).Status(), BuildingStatus::inactive);
    // The next upgrade is found even though the building doesn't stand yet.
    EXPECT_EQ(bonfire.GetNextUpgrade(), &UpgradeOf(B::bonfire, 2));
    // One event for each upgrade that changed, in level order. Level 5 needs 200 wood, stays
    // inactive and sends nothing.
    EXPECT_EQ(changed, (std::vector<int>{2, 3, 4}));

    changed.clear();
    // 150 - 60 leaves 90: enough for level 2 (70), too little for levels 3 (100) and 4 (150).
    // Level 2 keeps its status and so sends no event.
    Model().ResourceInventory().SubstractResource(R::wood, 60);
    EXPECT_EQ(UpgradeOf(B::bonfire, 2).Status(), BuildingStatus::active);
    EXPECT_EQ(UpgradeOf(B::bonfire, 3).Status(), BuildingStatus::inactive);
    EXPECT_EQ(changed, (std::vector<int>{3, 4}));
}

// StartUpgrade first logs the status it finds, whatever that is, and goes on only if it is active.
// It then changes status and notifies while the stock is still whole, and takes the resources
// last.
TEST_F(BuildingTest, StartUpgradeLogsItsStatusAndNotifiesBeforeSpending) {
    Platform::Log::SetDebugEnabled(true);  // the trace is made of debug lines
    Model().ResourceInventory().AddResource(R::wood, 100);
    auto& upgrade = UpgradeOf(B::bonfire, 2);
    // Points left in place to be compared at the end. Unlike StartBuilding, StartUpgrade doesn't
    // set them back to 0.
    upgrade.SetGeneratedPoints(2.5f);

    ClearLog();
    // Level 5 needs 200 wood and there are 100, so the call stops after its first log line.
    UpgradeOf(B::bonfire, 5).StartUpgrade();
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"inactive"});
    EXPECT_EQ(UpgradeOf(B::bonfire, 5).Status(), BuildingStatus::inactive);

    std::vector<int> woodSeen;
    BuildingUpgrade::BuildingUpgradeStatusChanged.Subscribe([&](const void* sender, const auto&) {
        // Spending the wood locks level 3 as well (100 needed, 30 left), and that raises the same
        // event. Without the filter its stock reading would be mixed in.
        if (sender == &upgrade)
            woodSeen.push_back(Stock(R::wood));
    });
    ClearLog();
    upgrade.StartUpgrade();
    const auto lines = LogTexts();
    // Stops the test before lines[0] and lines[1] are read from too short a list. Just the first
    // two lines are pinned, as the spending may log more.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "active");
    EXPECT_EQ(lines[1], "StartUpgrade");
    EXPECT_EQ(upgrade.Status(), BuildingStatus::inProgress);
    // One entry of 100: the handler ran before the 70 wood was taken, and the refresh after the
    // spending didn't change this upgrade again.
    EXPECT_EQ(woodSeen, std::vector<int>{100});
    EXPECT_EQ(Stock(R::wood), 30);
    // This stored field is separate from GeneratedPoints: it reads 0 here while the other keeps
    // 2.5.
    EXPECT_FLOAT_EQ(GetStored<float>(upgrade, "generatedBuildingPoints"), 0.0f);
    EXPECT_FLOAT_EQ(upgrade.GeneratedPoints(), 2.5f) << "the progress is not reset";
}

// The mill gives productivity 15 and foodIncome 10. Levels 2 and 3 are finished and add 10 food
// each, making 30; level 4 is only in progress and adds nothing. The mill itself isn't finished,
// and the merge doesn't mind.
TEST_F(BuildingTest, MergedEffectsAddByTypeAndNeverAccumulate) {
    auto& mill = BuildingOf(B::mill);
    Force(UpgradeOf(B::mill, 2), BuildingStatus::finished);
    Force(UpgradeOf(B::mill, 3), BuildingStatus::finished);
    Force(UpgradeOf(B::mill, 4), BuildingStatus::inProgress);
    const std::vector<std::string> expected{"productivity 15", "foodIncome 30"};
    EXPECT_EQ(Describe(mill.GetEffectsWithUpgrades()), expected);
    // The same call again. If merging added into the mill's own effects, this one would start from
    // 30 and give 50.
    EXPECT_EQ(Describe(mill.GetEffectsWithUpgrades()), expected);
    EXPECT_EQ(Describe(mill.ResultEffects()),
              (std::vector<std::string>{"productivity 15", "foodIncome 10"}));

    // The bonfire's own 2, plus 3 and 4 from levels 2 and 3, makes 9.
    Force(UpgradeOf(B::bonfire, 2), BuildingStatus::finished);
    Force(UpgradeOf(B::bonfire, 3), BuildingStatus::finished);
    EXPECT_EQ(Describe(BuildingOf(B::bonfire).GetEffectsWithUpgrades()),
              std::vector<std::string>{"foodIncome 9"});
}

// The hut has neither effects nor upgrades in the starting content, so the result is built from
// these three alone. Level 2 opens foodIncome with 3, level 3 opens researchSpeed behind it, and
// level 4 finds foodIncome already there and raises it to 8 in place.
TEST_F(BuildingTest, AnUpgradeOfANewTypeIsAppendedInTheOrderItComes) {
    auto& hut = BuildingOf(B::hut);
    hut.AddUpgrade(MakeUpgrade(2, E::foodIncome, 3));
    hut.AddUpgrade(MakeUpgrade(3, E::researchSpeed, 4));
    hut.AddUpgrade(MakeUpgrade(4, E::foodIncome, 5));
    for (const auto& upgrade : hut.Upgrades()) {
        // AddUpgrade has to set this back pointer, since MakeUpgrade doesn't.
        EXPECT_EQ(upgrade->Building, &hut);
        Force(*upgrade, BuildingStatus::finished);
    }
    EXPECT_EQ(Describe(hut.GetEffectsWithUpgrades()),
              (std::vector<std::string>{"foodIncome 8", "researchSpeed 4"}));
}

// Covers both ways through the merge: the bonfire has an effect of the upgrade's type to add to,
// the hut has none and gets a new one.
TEST_F(BuildingTest, MergingWritesItsTraceToTheLog) {
    Platform::Log::SetDebugEnabled(true);  // the trace is made of debug lines
    Force(UpgradeOf(B::bonfire, 2), BuildingStatus::finished);
    auto& hut = BuildingOf(B::hut);
    hut.AddUpgrade(MakeUpgrade(2, E::productivity, 6));
    Force(*hut.Upgrades().front(), BuildingStatus::finished);

    // Drops the lines written while the statuses were forced, because the whole log is compared
    // below.
    ClearLog();
    BuildingOf(B::bonfire).GetEffectsWithUpgrades();
    // The own effects come first, then the match for the finished upgrade, then the result. Both
    // "matched" lines show 2, the amount before level 2's 3 is added; the last line shows the sum,
    // 5.
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "effect sum0 count: 1",
                              "effect sum0: foodIncome2",
                              "matched effect: foodIncome2",
                              "matched effect add:foodIncome2",
                              "effect summ2: foodIncome5",
                          }));
    ClearLog();
    hut.GetEffectsWithUpgrades();
    // With no effects of its own the hut logs a count of 0 and no line per effect, and "none"
    // stands where the match would be.
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "effect sum0 count: 0",
                              "matched effect: none",
                              "matched effect new:productivity6",
                              "effect summ2: productivity6",
                          }));
}

// Walks the barn's levels 2 to 5 from none finished to all finished, then asks a building without
// upgrades.
TEST_F(BuildingTest, UpgradeQueriesAtTheirEnds) {
    auto& barn = BuildingOf(B::barn);
    EXPECT_EQ(barn.GetCurrentUpgrade(), nullptr);
    EXPECT_EQ(barn.GetInProgressUpgrade(), nullptr);
    EXPECT_EQ(barn.GetNextUpgrade(), &UpgradeOf(B::barn, 2));

    Force(UpgradeOf(B::barn, 2), BuildingStatus::finished);
    Force(UpgradeOf(B::barn, 3), BuildingStatus::inProgress);
    EXPECT_EQ(barn.GetCurrentUpgrade(), &UpgradeOf(B::barn, 2));
    // An upgrade in progress is still the next one: "next" means the first not finished, so level
    // 3 answers both this query and the one for work in progress.
    EXPECT_EQ(barn.GetNextUpgrade(), &UpgradeOf(B::barn, 3));
    EXPECT_EQ(barn.GetInProgressUpgrade(), &UpgradeOf(B::barn, 3));

    // Takes level 3 out of progress and finishes the rest. Level 2 is finished already.
    for (const int level : {3, 4, 5})
        Force(UpgradeOf(B::barn, level), BuildingStatus::finished);
    EXPECT_EQ(barn.GetCurrentUpgrade()->Level(), 5);
    EXPECT_EQ(barn.GetNextUpgrade(), nullptr);
    EXPECT_EQ(barn.GetInProgressUpgrade(), nullptr);

    // With no upgrades at all, each query answers null, just as it does when nothing fits.
    const auto& hut = BuildingOf(B::hut);
    EXPECT_EQ(hut.GetCurrentUpgrade(), nullptr);
    EXPECT_EQ(hut.GetNextUpgrade(), nullptr);
    EXPECT_EQ(hut.GetInProgressUpgrade(), nullptr);
}

// Finishing raises FoodIncomeChanged if the effects include foodIncome or populationLimit. The
// herbalist gives only researchSpeed and stays silent; the mainFireplace gives only
// populationLimit and notifies; the mill gives productivity and foodIncome and notifies once, not
// once per effect. The barn's level 3 notifies although the barn isn't built.
TEST_F(BuildingTest, FinishingNotifiesOnlyForFoodOrLimitEffects) {
    struct Case {
        B label;
        int level;  // 0: the building itself
        int notifications;
    };
    const Case cases[] = {
        {B::herbalist, 0, 0}, {B::bonfire, 0, 1}, {B::mill, 0, 1}, {B::mainFireplace, 0, 1},
        {B::bonfire, 2, 1},   {B::mill, 5, 1},    {B::barn, 3, 1},
    };
    for (const Case& c : cases) {
        int notifications = 0;
        const void* sender = nullptr;
        const auto token = GameModel::FoodIncomeChanged.Subscribe([&](const void* s, const auto&) {
            ++notifications;
            sender = s;
        });
        // A plain address, since the sender may be a building or an upgrade, which are different
        // types.
        const void* finished = nullptr;
        if (c.level == 0) {
            Force(c.label, BuildingStatus::inProgress);
            BuildingOf(c.label).FinishBuilding();
            EXPECT_EQ(BuildingOf(c.label).Status(), BuildingStatus::finished);
            finished = &BuildingOf(c.label);
        } else {
            Force(UpgradeOf(c.label, c.level), BuildingStatus::inProgress);
            UpgradeOf(c.label, c.level).FinishUpgrade();
            EXPECT_EQ(UpgradeOf(c.label, c.level).Status(), BuildingStatus::finished);
            finished = &UpgradeOf(c.label, c.level);
        }
        EXPECT_EQ(notifications, c.notifications) << Labels::Name(c.label) << " " << c.level;
        // In a silent case the sender is still null and there is nothing to compare.
        if (c.notifications > 0) {
            EXPECT_EQ(sender, finished);
        }
        // The handler refers to variables of this round. Left subscribed, it would be called in
        // the next round after they are gone, so each round removes its own.
        GameModel::FoodIncomeChanged.Unsubscribe(token);
    }
}

// Each finish logs two events: one with the label in its name, and one with a fixed name and the
// label as a parameter. An upgrade's label joins building and level, as in barn_3.
TEST_F(BuildingTest, FinishingLogsTheAnalyticsPairs) {
    StartAnalytics();
    Force(B::walls, BuildingStatus::inProgress);
    BuildingOf(B::walls).FinishBuilding();
    Force(UpgradeOf(B::barn, 3), BuildingStatus::inProgress);
    UpgradeOf(B::barn, 3).FinishUpgrade();
    EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{
                                     "building_finished_walls",
                                     "buildings_finished label=walls",
                                     "building_upgrade_finished_barn_3",
                                     "buildings_upgrade_finished label=barn_3",
                                 }));
}

TEST_F(BuildingTest, FinishingAnUpgradeNotifiesItsStatus) {
    auto& upgrade = UpgradeOf(B::mill, 2);
    Force(upgrade, BuildingStatus::inProgress);
    std::vector<BuildingStatus> seen;
    // Subscribed after the upgrade was forced into progress, so only the finish is recorded. The
    // status is read inside the handler, which shows that it is already finished when the event
    // goes out.
    BuildingUpgrade::BuildingUpgradeStatusChanged.Subscribe(
        [&](const void*, const Core::Model::BuildingUpgradeEventAgrs& args) {
            seen.push_back(args.upgrade->Status());
        });
    upgrade.FinishUpgrade();
    EXPECT_EQ(seen, std::vector<BuildingStatus>{BuildingStatus::finished});
}

// The label goes into both text keys and the picture path, so renaming a label also means renaming
// its texts and its picture.
TEST_F(BuildingTest, TextsAndPictureFollowTheLabel) {
    UseTexts({{"building_mainFireplace_name", "Main fireplace"},
              {"building_mainFireplace_description", "Warms all"}});
    const auto& building = BuildingOf(B::mainFireplace);
    EXPECT_EQ(building.Name(), "Main fireplace");
    EXPECT_EQ(building.Description(), "Warms all");
    EXPECT_EQ(building.Image().assetPath, "Sprites/GameElements/Building/mainFireplace");
}

TEST_F(BuildingTest, AfterLoadRepairKeepsUpgradesPointingAtTheirBuilding) {
    auto& bonfire = BuildingOf(B::bonfire);
    auto& mill = BuildingOf(B::mill);
    // Index 1 is level 3 and index 2 is level 4, as the list starts at level 2. One points at
    // another building and one at none, the two ways the link can be wrong.
    bonfire.Upgrades()[1]->Building = &mill;
    bonfire.Upgrades()[2]->Building = nullptr;
    // This call also repairs the back pointers, and logs one error for each it had to set: two
    // here.
    bonfire.SetCountryRegionDefault({});
    for (const auto& upgrade : bonfire.Upgrades())
        EXPECT_EQ(upgrade->Building, &bonfire);
    EXPECT_EQ(ErrorLines().size(), 2u);

    // Clears the two errors above, so the empty list below speaks for the mill alone.
    ClearLog();
    mill.SetCountryRegionDefault({});
    EXPECT_TRUE(ErrorLines().empty()) << "a sound building is left alone";
    // The mill keeps its own four upgrades; the one that wrongly pointed at it wasn't moved over.
    EXPECT_EQ(mill.Upgrades().size(), 4u);
}

}  // namespace
}  // namespace Tarvic::Testing
