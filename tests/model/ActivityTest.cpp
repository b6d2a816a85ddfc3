// Activities: status rule and loot entries, start, finish, the loot draw and
// its amounts, collecting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

// Exercises the activities of a fresh world, built by NewWorld before each test. A test usually
// writes the starting state straight into the stored fields, calls one rule such as
// UpdateStatuses, StartActivity, FinishActivity or CollectLoot, and reads the outcome from the
// model, the settings, the log or the analytics. The cycle under test runs from inactive to
// active, in progress, finished and back to active. Loot is random, so its amounts are checked as
// ranges over many draws.
class ActivityTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        NewWorld();
    }

    // Writes the field by name and so skips what starting or finishing would do: progress, loot
    // and badge stay as they were. Bucket entries follow only at the next UpdateStatuses.
    void ForceActivity(A label, ActivityStatus status) {
        SetStored(ActivityOf(label), "status", status);
    }

    // Starts inside out, so the first amount sets both ends. A resource that is never drawn leaves
    // low above high, which fails the comparisons instead of passing as zero.
    struct Range {
        int low = std::numeric_limits<int>::max();
        int high = std::numeric_limits<int>::min();
    };

    // Smallest and largest amount of `resource` over many finished runs.
    Range DrawRange(A label, R resource, int runs) {
        // Calls GenerateLoot directly, so the activity needs no start or finish between runs. One
        // draw may hold the resource several times, and each of those amounts counts.
        Range range;
        auto& activity = ActivityOf(label);
        for (int run = 0; run < runs; ++run) {
            for (const auto& item : activity.GenerateLoot()) {
                if (item->label != resource)
                    continue;
                range.low = std::min(range.low, item->amount);
                range.high = std::max(range.high, item->amount);
            }
        }
        return range;
    }
};

TEST_F(ActivityTest, ForestGatheringUnlocksAfterGatheringWithItsBadge) {
    // Clears the badge first, so the flag checked below can only come from this unlocking.
    Settings().DeleteAll();
    Force(T::gathering, TechStatus::finished);
    Model().UpdateStatuses();
    EXPECT_EQ(ActivityOf(A::forestGathering).Status(), ActivityStatus::active);
    ReloadSettings();
    EXPECT_TRUE(SettingsFlag("menu_buttons_new_activities"));
}

TEST_F(ActivityTest, CopperOreDropsOnlyOnceOreGatheringIsKnown) {
    auto& stoneGathering = ActivityOf(A::stoneGathering);
    // A reference to the entry itself, so the later checks see its status change in place. The
    // assertion below guards the index, which depends on the order of the bucket.
    const auto& copperOre = *stoneGathering.Bucket()[2];
    ASSERT_EQ(copperOre.resource, R::copperOre);

    // Known ore gathering, but the activity is still locked: the item waits.
    Force(T::oreGathering, TechStatus::finished);
    Model().UpdateStatuses();
    EXPECT_EQ(copperOre.status, BucketItem::BucketItemStatus::inactive);

    // Running: still waits.
    ForceActivity(A::stoneGathering, ActivityStatus::inProgress);
    Model().UpdateStatuses();
    EXPECT_EQ(copperOre.status, BucketItem::BucketItemStatus::inactive);

    // The technology has been finished since the first step. Only the activity's own status
    // differs now, so that is what held the entry back.
    ForceActivity(A::stoneGathering, ActivityStatus::active);
    Model().UpdateStatuses();
    EXPECT_EQ(copperOre.status, BucketItem::BucketItemStatus::active);
    EXPECT_EQ(stoneGathering.GetActiveBucket().size(), 3u);
    // 59 is the top for a base of 50: 120% is 60, and that bound is excluded.
    EXPECT_EQ(DrawRange(A::stoneGathering, R::copperOre, 200).high, 59);
}

TEST_F(ActivityTest, BeforeOreGatheringOnlyStoneAndFlintDrop) {
    auto& stoneGathering = ActivityOf(A::stoneGathering);
    for (int run = 0; run < 100; ++run) {
        for (const auto& item : stoneGathering.GenerateLoot())
            EXPECT_TRUE(item->label == R::stone || item->label == R::flint);
    }
}

TEST_F(ActivityTest, AnActivityNeverLocksAgain) {
    Force(T::gathering, TechStatus::finished);
    Model().UpdateStatuses();
    // Taking the technology back after the unlock separates a status that is kept from one worked
    // out anew at each update.
    Force(T::gathering, TechStatus::active);  // requirement no longer met
    Model().UpdateStatuses();
    EXPECT_EQ(ActivityOf(A::forestGathering).Status(), ActivityStatus::active);
}

TEST_F(ActivityTest, StartOnlyFromActive) {
    auto& activity = ActivityOf(A::hunting);
    for (const auto status :
         {ActivityStatus::inactive, ActivityStatus::inProgress, ActivityStatus::finished}) {
        ForceActivity(A::hunting, status);
        // A marker value: a start sets progress to zero, so finding 6 again shows that the refused
        // call changed nothing.
        activity.SetProcessPointsCurrent(6.0f);
        activity.StartActivity();
        EXPECT_EQ(activity.Status(), status);
        EXPECT_FLOAT_EQ(activity.ProcessPointsCurrent(), 6.0f);
    }
    ForceActivity(A::hunting, ActivityStatus::active);
    activity.StartActivity();
    EXPECT_EQ(activity.Status(), ActivityStatus::inProgress);
    // Progress was still 6 from the last round of the loop, so zero here is the start's doing.
    EXPECT_FLOAT_EQ(activity.ProcessPointsCurrent(), 0.0f);
}

TEST_F(ActivityTest, FinishingDrawsThreeItemsRaisesTheBadgeAndReports) {
    StartAnalytics();
    Settings().DeleteAll();
    auto& activity = ActivityOf(A::forestGathering);
    ForceActivity(A::forestGathering, ActivityStatus::inProgress);
    activity.SetProcessPointsCurrent(15.5f);
    activity.FinishActivity();

    EXPECT_EQ(activity.Status(), ActivityStatus::finished);
    // Finishing keeps the progress; the next start is what clears it.
    EXPECT_FLOAT_EQ(activity.ProcessPointsCurrent(), 15.5f);
    ASSERT_EQ(activity.GetLoot().size(), 3u);
    for (const auto& item : activity.GetLoot()) {
        EXPECT_EQ(item->label, R::wood);
        // The base is 100, so amounts run from 80 up to, but not including, 120.
        EXPECT_GE(item->amount, 80);
        EXPECT_LE(item->amount, 119);
    }
    EXPECT_TRUE(SettingsFlag("menu_buttons_new_activities"));
    // One finish sends two events in this order: the first carries the label in its name, the
    // second as a parameter.
    EXPECT_EQ(AnalyticsEvents(),
              (std::vector<std::string>{"activity_finished_forestGathering",
                                        "activities_finished label=forestGathering"}));
}

TEST_F(ActivityTest, LootAmountsSpanEightyToOneHundredTwentyPercentShiftedByProductivity) {
    struct Case {
        // In percent of the base amount, added as a shift and not multiplied in. With a base of
        // 100 and 15, the range 80 to 119 becomes 95 to 134 and keeps its width.
        int productivity;
        A activity;
        R resource;
        int low;
        int high;  // largest value drawn: the bound itself is excluded
    };
    const Case cases[] = {
        {0, A::forestGathering, R::wood, 80, 119},
        {15, A::forestGathering, R::wood, 95, 134},
        {-10, A::forestGathering, R::wood, 70, 109},
        {0, A::hunting, R::skin, 40, 59},
        // 5% of 50 is 2.5: the bonus rounds to the even 2, not to 3.
        {5, A::hunting, R::skin, 42, 61},
        // 15% of 50 is 7.5 (a little more in floats): 8.
        {15, A::hunting, R::skin, 48, 67},
        // -5% of 50 is -2.5: the even -2.
        {-5, A::hunting, R::skin, 38, 57},
        {0, A::mining, R::copperOre, 16, 23},
    };
    for (const Case& c : cases) {
        Model().ClearExpiredEvents();
        // Lets the previous case's productivity event run out. Otherwise the values would add up,
        // and 15 followed by -10 would be tested as 5.
        Clock().Advance(Platform::TimeSpan::FromMinutes(20));
        Model().ClearExpiredEvents();
        ASSERT_EQ(Model().ProductivityModificator(), 0);
        if (c.productivity != 0)
            AddProductivity(c.productivity);
        ASSERT_EQ(Model().ProductivityModificator(), c.productivity);
        // Both ends must be hit exactly, so many draws are needed: wood alone has 40 possible
        // amounts, and 1500 runs of three items give 4500 tries.
        const Range range = DrawRange(c.activity, c.resource, 1500);
        EXPECT_EQ(range.low, c.low) << "P = " << c.productivity;
        EXPECT_EQ(range.high, c.high) << "P = " << c.productivity;
    }
}

TEST_F(ActivityTest, AmountsBelowOneBecomeOneWithAnErrorLine) {
    // With a base of 100 this shifts 80 to 119 down to -60 to -21, so all three items fall below
    // one whatever is drawn.
    AddProductivity(-140);
    ClearLog();
    const auto loot = ActivityOf(A::forestGathering).GenerateLoot();
    ASSERT_EQ(loot.size(), 3u);
    for (const auto& item : loot)
        EXPECT_EQ(item->amount, 1);
    // One line for each raised item, not one for the whole draw.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>(3, "resource amount less than 1"));
}

TEST_F(ActivityTest, NoActiveBucketItemGivesNoLootAndAnErrorLine) {
    Activity empty;
    ClearLog();
    EXPECT_TRUE(empty.GenerateLoot().empty());
    EXPECT_EQ(ErrorLines().size(), 1u);

    Activity locked;
    // The requirements are empty, yet the entry starts inactive: being given any at all is what
    // gates it until an update.
    locked.AddBucketItem(R::flint, 10, std::make_unique<Requirements>());
    EXPECT_TRUE(locked.GenerateLoot().empty());
    // The log was not cleared in between, so this counts the first activity's line as well.
    EXPECT_EQ(ErrorLines().size(), 2u);
}

// Only a damaged save can leave an activity with nothing to draw from; a run
// that brings nothing back must not keep it finished with nothing to collect.
TEST_F(ActivityTest, ARunThatBringsNoLootEndsReadyToStartAgain) {
    StartAnalytics();
    auto& activity = ActivityOf(A::forestGathering);
    // Switches off each entry behind the rules' back. UpdateStatuses is not called afterwards, as
    // it could switch them on again.
    for (const auto& item : activity.Bucket())
        SetStored(*item, "status", BucketItem::BucketItemStatus::inactive);
    ForceActivity(A::forestGathering, ActivityStatus::inProgress);
    Settings().DeleteAll();
    ClearLog();
    activity.FinishActivity();
    EXPECT_EQ(activity.Status(), ActivityStatus::active);
    EXPECT_TRUE(activity.GetLoot().empty());
    EXPECT_EQ(ErrorLines().size(), 2u);  // the empty draw, and the way out of it
    // Neither badge nor analytics event: with nothing to collect, the run does not count as a
    // finish to announce.
    EXPECT_FALSE(SettingsFlag("menu_buttons_new_activities"));
    EXPECT_TRUE(AnalyticsEvents().empty());
    activity.StartActivity();
    EXPECT_EQ(activity.Status(), ActivityStatus::inProgress);
}

TEST_F(ActivityTest, CollectingPaysTheItemAndMakesTheActivityReadyAgain) {
    auto& activity = ActivityOf(A::hunting);
    ForceActivity(A::hunting, ActivityStatus::inProgress);
    activity.FinishActivity();
    ASSERT_EQ(activity.GetLoot().size(), 3u);
    const auto& picked = *activity.GetLoot()[1];
    // Label and amount are copied now because collecting empties the loot list, after which picked
    // refers to an item that is gone.
    const R label = picked.label;
    const int amount = picked.amount;
    const int before = Stock(label);

    ArmRefreshProbe();
    activity.CollectLoot(picked);  // a reference into the list that is dropped
    EXPECT_EQ(Stock(label), before + amount);
    EXPECT_TRUE(activity.GetLoot().empty());
    EXPECT_EQ(activity.Status(), ActivityStatus::active);
    EXPECT_TRUE(RefreshProbeFired());

    Item again;
    again.label = R::bones;
    again.amount = 500;
    // The activity is active again, so this second collection must be ignored and its 500 bones
    // never paid.
    activity.CollectLoot(again);
    // The first item may itself have been bones. If it paid 45 onto an empty stock, 45 must
    // remain; if it was another resource, the stock of bones is still 0.
    EXPECT_EQ(Stock(R::bones), label == R::bones ? before + amount : 0);
}

TEST_F(ActivityTest, CollectingOutsideFinishedDoesNothing) {
    Item item;
    item.label = R::skin;
    item.amount = 40;
    for (const auto status :
         {ActivityStatus::inactive, ActivityStatus::active, ActivityStatus::inProgress}) {
        ForceActivity(A::livestock, status);
        ActivityOf(A::livestock).CollectLoot(item);
        EXPECT_EQ(ActivityOf(A::livestock).Status(), status);
        // Checked after each status, so a payment made in any of the three would show at once.
        EXPECT_EQ(Stock(R::skin), 0);
    }
}

TEST_F(ActivityTest, BucketItemsAreAddedActiveOrGated) {
    Activity activity;
    auto gate = std::make_unique<Requirements>();
    // Taken before the move below, to prove later that the bucket keeps this very object and not a
    // copy.
    Requirements* gateRecord = gate.get();
    activity.AddBucketItem(R::wood, 10)
        .AddBucketItem(R::stone, 20, std::move(gate))
        .UpdateBucketItem();
    ASSERT_EQ(activity.Bucket().size(), 2u);
    EXPECT_EQ(activity.Bucket()[0]->status, BucketItem::BucketItemStatus::active);
    // An entry added without requirements still gets a record of its own, so the pointer is not
    // null for either entry.
    EXPECT_NE(activity.Bucket()[0]->requirements, nullptr);
    EXPECT_EQ(activity.Bucket()[1]->status, BucketItem::BucketItemStatus::inactive);
    EXPECT_EQ(activity.Bucket()[1]->requirements.get(), gateRecord);
    // The active list holds plain pointers to entries the bucket owns, so it must not outlive the
    // activity.
    EXPECT_EQ(activity.GetActiveBucket(), std::vector<BucketItem*>{activity.Bucket()[0].get()});
}

TEST_F(ActivityTest, TextsAndPicturesFollowTheLabel) {
    // The keys are built from the activity's label, so a renamed label would need its texts and
    // picture paths renamed with it.
    UseTexts({{"activity_stoneGathering_label", "Stones"},
              {"activity_stoneGathering_description", "Pick stones"},
              {"activity_stoneGathering_place_name", "Riverbank"},
              {"activity_stoneGathering_action_title", "Gather"}});
    const auto& activity = ActivityOf(A::stoneGathering);
    EXPECT_EQ(activity.Name(), "Stones");
    EXPECT_EQ(activity.Description(), "Pick stones");
    EXPECT_EQ(activity.PlaceName(), "Riverbank");
    EXPECT_EQ(activity.ActionTitle(), "Gather");
    EXPECT_EQ(activity.Image().assetPath, "Sprites/GameElements/Activity/CardImage/stoneGathering");
    EXPECT_EQ(activity.ListImage().assetPath,
              "Sprites/GameElements/Activity/ListImage/stoneGathering");
    EXPECT_EQ(activity.Background().assetPath,
              "Sprites/GameElements/Activity/stoneGathering_background");
    // The path alone would not prove that a picture was found, so the placeholder is ruled out
    // separately.
    EXPECT_FALSE(activity.Image().IsPlaceholder());
}

}  // namespace
}  // namespace Tarvic::Testing
