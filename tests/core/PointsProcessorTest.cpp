// The progress processor on the fake clock: what it credits, when things
// finish, the five-second save with its tick and the catch-up after a launch.
#include <gtest/gtest.h>

#include <vector>

#include "core/PointsProcessor.h"
#include "model/Labels.h"
#include "tests/core/GameLoopFixture.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Core {
namespace {

using Model::Activity;
using Model::Building;
using Model::Tech;
using Platform::TimeSpan;

// Each test gets a new world and a listener that is in place before any processor exists, so
// events raised during the first frame's catch-up are recorded too. Tests prepare records and the
// stored tick, call StartProcessor, then move the fake clock with Wait.
class PointsProcessorTest : public Testing::GameLoopTest {
protected:
    void SetUp() override {
        GameLoopTest::SetUp();
        NewWorld();
        subscription = Engine::Subscription<PointsProcessor::EventResearchFinished>(
            PointsProcessor::ResearchFinished,
            [this](const void*, const PointsProcessor::EventResearchFinished& finished) {
                finishedLabels.push_back(finished.label);
                // Listeners see the statuses after the refresh.
                fireActiveWhenTold.push_back(
                    Model().GetTechnologyByLabel(Tech::TechLabel::fire)->Status() ==
                    Tech::TechStatus::active);
            });
    }

    Tech& TechOf(Tech::TechLabel label) { return *Model().GetTechnologyByLabel(label); }
    Building& BuildingOf(Building::BuildingLabel label) {
        return *Model().GetBuildingByLabel(label);
    }
    Activity& ActivityOf(Activity::ActivityLabel label) {
        return *Model().GetActivityByLabel(label);
    }

    // gathering finished and refreshed: fire, stoneWorking and forestGathering are active.
    void FinishGathering() {
        // Goes straight through the model, without a processor, so gathering does not show up in
        // finishedLabels and tests can expect fire as the sole entry.
        TechOf(Tech::TechLabel::gathering).StartResearch();
        TechOf(Tech::TechLabel::gathering).FinishResearch();
        Model().UpdateStatuses();
    }

    // The frame runs without moving the clock, yet it already loads the tick, credits the time
    // since then and reads the research speed. State meant for the catch-up or the first speed
    // must therefore be set before this call.
    PointsProcessor& StartProcessor() {
        auto& processor = Add<PointsProcessor>("PointsProcessor");
        Frame();
        return processor;
    }

    std::vector<Tech::TechLabel> finishedLabels;
    std::vector<bool> fireActiveWhenTold;
    Engine::Subscription<PointsProcessor::EventResearchFinished> subscription;
};

TEST_F(PointsProcessorTest, ResearchOfCostFifteenFinishesInTheFrameThatReachesFifteenSeconds) {
    FinishGathering();
    Tech& fire = TechOf(Tech::TechLabel::fire);
    ASSERT_EQ(fire.ResearchPoints(), 15);
    StartProcessor();
    fire.StartResearch();

    // 14, 0.5 and 0.5 have exact float values, so 14.5 and 15.0 come out without rounding, and the
    // last credit lands exactly on the cost: reaching it is enough, passing it is not needed.
    Wait(14.0);
    Wait(0.5);
    EXPECT_EQ(fire.Status(), Tech::TechStatus::inProgress);
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 14.5f);
    Wait(0.5);
    EXPECT_EQ(fire.Status(), Tech::TechStatus::finished);
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 15.0f);
    EXPECT_EQ(finishedLabels, std::vector<Tech::TechLabel>{Tech::TechLabel::fire});

    Wait(10.0);
    EXPECT_EQ(finishedLabels.size(), 1u) << "a finished research is told once";
}

TEST_F(PointsProcessorTest, ResearchAtSixtyFramesASecondFinishesWithinAFrameOfItsCost) {
    Tech& gathering = TechOf(Tech::TechLabel::gathering);
    StartProcessor();
    gathering.StartResearch();
    const auto start = Clock().Now();
    int frames = 0;
    // Ten seconds take about 600 frames. The cap of 2000 ends the loop after some 33 seconds if
    // the research does not finish, and the upper bound on elapsed then fails instead of the test
    // hanging.
    while (gathering.Status() == Tech::TechStatus::inProgress && frames < 2000) {
        Wait(1.0 / 60.0);
        ++frames;
    }
    const double elapsed = (Clock().Now() - start).TotalSeconds();
    EXPECT_GE(elapsed, 10.0 - 1e-4);
    EXPECT_LT(elapsed, 10.0 + 2.0 / 60.0);
    // The refresh ran before the screen was told: fire was already active.
    EXPECT_EQ(fireActiveWhenTold, std::vector<bool>{true});
    EXPECT_EQ(Model().GetActivityByLabel(Activity::ActivityLabel::forestGathering)->Status(),
              Activity::ActivityStatus::active);
}

TEST_F(PointsProcessorTest, HerbalistSpeedsResearchUpByFifteenPercent) {
    FinishGathering();
    BuildingOf(Building::BuildingLabel::herbalist).FinishBuilding();
    Tech& fire = TechOf(Tech::TechLabel::fire);
    // At speed 1.15 a cost of 115 takes 100 seconds: after 99 the research holds 113.85 points,
    // and the last second adds 1.15.
    fire.SetResearchPoints(115);
    auto& processor = StartProcessor();
    EXPECT_FLOAT_EQ(processor.ResearchSpeed(), 1.15f);
    fire.StartResearch();

    Wait(50.0);
    Wait(49.0);
    EXPECT_EQ(fire.Status(), Tech::TechStatus::inProgress);
    Wait(1.0);
    EXPECT_EQ(fire.Status(), Tech::TechStatus::finished);
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 115.0f);
}

TEST_F(PointsProcessorTest, ResearchSpeedFollowsNewEffectsAtMostOneSecondLate) {
    FinishGathering();
    auto& processor = StartProcessor();
    EXPECT_FLOAT_EQ(processor.ResearchSpeed(), 1.0f);
    // Finished directly in the model, which leaves the processor's stored speed at 1.0 until its
    // next reading. At 0.999 s the old value still stands, at 1.0 s the new one is in use.
    BuildingOf(Building::BuildingLabel::herbalist).FinishBuilding();
    Wait(0.999);
    EXPECT_FLOAT_EQ(processor.ResearchSpeed(), 1.0f);
    Wait(0.001);
    EXPECT_FLOAT_EQ(processor.ResearchSpeed(), 1.15f);
}

// With the herbalist standing, research runs at 1.15, so a speed wrongly applied here would give
// 34.5 points after 30 seconds instead of 30.
TEST_F(PointsProcessorTest, ConstructionAndActivitiesRunAtOnePointPerSecondWhateverTheSpeed) {
    FinishGathering();
    BuildingOf(Building::BuildingLabel::herbalist).FinishBuilding();
    Model().ResourceInventory().AddResource(Model::Resource::ResourceLabel::wood, 1000);
    Building& bonfire = BuildingOf(Building::BuildingLabel::bonfire);
    Activity& forest = ActivityOf(Activity::ActivityLabel::forestGathering);
    // Long enough not to finish within the window.
    bonfire.SetBuildingPoints(100);
    forest.SetProcessPointsTotal(100.0f);
    StartProcessor();
    // bonfire needs fire; start it as the card would once it is active.
    TechOf(Tech::TechLabel::fire).StartResearch();
    TechOf(Tech::TechLabel::fire).FinishResearch();
    Model().UpdateStatuses();
    ASSERT_EQ(bonfire.Status(), Building::BuildingStatus::active);
    bonfire.StartBuilding();
    forest.StartActivity();

    Wait(10.0);
    Wait(20.0);
    EXPECT_FLOAT_EQ(bonfire.GeneratedBuildingPoints(), 30.0f);
    EXPECT_FLOAT_EQ(forest.ProcessPointsCurrent(), 30.0f);
}

TEST_F(PointsProcessorTest, FinishesEachKindOfRecordAtItsCost) {
    FinishGathering();
    Model().ResourceInventory().AddResource(Model::Resource::ResourceLabel::wood, 1000);
    TechOf(Tech::TechLabel::fire).StartResearch();
    TechOf(Tech::TechLabel::fire).FinishResearch();
    Model().UpdateStatuses();
    Building& bonfire = BuildingOf(Building::BuildingLabel::bonfire);
    Activity& forest = ActivityOf(Activity::ActivityLabel::forestGathering);
    Model::BuildingUpgrade& level2 = *bonfire.Upgrades().front();
    level2.SetBuildingPoints(10.5f);  // upgrades compare with the float as stored
    StartProcessor();
    bonfire.StartBuilding();
    forest.StartActivity();
    ASSERT_EQ(level2.Status(), Building::BuildingStatus::active);
    level2.StartUpgrade();

    // 10.25 lies between two close costs: bonfire at 10 finishes with 0.25 to spare, while the
    // upgrade at 10.5 must not. A cost cut to a whole number would finish the upgrade here, a
    // quarter of a second early.
    Wait(10.25);
    EXPECT_EQ(bonfire.Status(), Building::BuildingStatus::finished);   // cost 10
    EXPECT_EQ(forest.Status(), Activity::ActivityStatus::inProgress);  // 15 points
    EXPECT_EQ(level2.Status(), Building::BuildingStatus::inProgress);
    Wait(0.25);
    EXPECT_EQ(level2.Status(), Building::BuildingStatus::finished);
    Wait(4.5);
    EXPECT_EQ(forest.Status(), Activity::ActivityStatus::finished);
    EXPECT_EQ(forest.GetLoot().size(), 3u);
    EXPECT_FLOAT_EQ(forest.ProcessPointsCurrent(), 15.0f);
    // Points beyond the cost stay; finished records get no more; nothing
    // starts by itself.
    EXPECT_FLOAT_EQ(bonfire.GeneratedBuildingPoints(), 10.25f);
    EXPECT_FLOAT_EQ(level2.GeneratedPoints(), 10.5f);
    EXPECT_EQ(bonfire.Upgrades()[1]->Status(), Building::BuildingStatus::active);
    EXPECT_TRUE(Model().GetActivities(Activity::ActivityStatus::inProgress).empty());
}

TEST_F(PointsProcessorTest, SavesTheTickEveryFiveSeconds) {
    StartProcessor();
    auto& settings = StoredSettings();
    // The first frame does not write the tick; the key appears only with the first five-second
    // save, at 4.9 + 0.1.
    EXPECT_FALSE(settings.HasKey(PointsProcessor::LastTickKey));
    Wait(4.9);
    EXPECT_FALSE(settings.HasKey(PointsProcessor::LastTickKey));
    Wait(0.1);
    ASSERT_TRUE(settings.HasKey(PointsProcessor::LastTickKey));
    EXPECT_EQ(settings.GetString(PointsProcessor::LastTickKey), Clock().Now().ToBinaryString());
    const auto firstSave = Clock().Now();
    // Nine seconds in, one short of the second save, so the key must still hold the first moment.
    Wait(4.0);
    EXPECT_EQ(settings.GetString(PointsProcessor::LastTickKey), firstSave.ToBinaryString());
    // The store was flushed: a relaunch reads it back.
    ReloadSettings();
    EXPECT_EQ(StoredSettings().GetString(PointsProcessor::LastTickKey), firstSave.ToBinaryString());
}

TEST_F(PointsProcessorTest, FirstFrameCreditsTheWholeAbsence) {
    // Three days away with a research of cost 1800 in progress.
    FinishGathering();
    Tech& fire = TechOf(Tech::TechLabel::fire);
    fire.SetResearchPoints(1800);
    fire.StartResearch();
    const auto lastSave = Clock().Now();
    StoredSettings().SetString(PointsProcessor::LastTickKey, lastSave.ToBinaryString());
    // Only the clock moves here, as no processor exists yet. 3 * 24 * 3600 gives 259200 seconds,
    // all credited in one step at speed 1.0; the total is not cut to the cost of 1800.
    Advance(3 * 24 * 3600.0);

    StartProcessor();  // the first frame loads the tick and credits from it
    EXPECT_EQ(fire.Status(), Tech::TechStatus::finished);
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 259200.0f);
    EXPECT_EQ(finishedLabels, std::vector<Tech::TechLabel>{Tech::TechLabel::fire});
    EXPECT_TRUE(Model().GetTechnologies(Tech::TechStatus::inProgress).empty());
}

// What finished early in an absence is dated when it finished, in the
// chronicle's firsts and its fastest research, not at the return.
TEST_F(PointsProcessorTest, FinishesOfAnAbsenceAreDatedWhenTheyHappenedNotAtTheReturn) {
    FinishGathering();
    Model().History().Begin(Model(), Clock().Now());
    Tech& fire = TechOf(Tech::TechLabel::fire);
    fire.SetResearchPoints(1800);
    fire.StartResearch();
    StoredSettings().SetString(PointsProcessor::LastTickKey, Clock().Now().ToBinaryString());
    Advance(3 * 3600.0);

    StartProcessor();
    ASSERT_EQ(fire.Status(), Tech::TechStatus::finished);
    const auto& history = Model().History();
    const auto finishes = history.Finishes();
    ASSERT_FALSE(finishes.empty());
    EXPECT_EQ(finishes.back().kind, Model::Chronicle::FinishKind::technology);
    EXPECT_EQ(finishes.back().label, static_cast<int>(Tech::TechLabel::fire));
    EXPECT_EQ(finishes.back().minute, 30);
    EXPECT_EQ(history.MilestoneMinute(Model(), Model::Chronicle::Milestone::firstFire), 30);
    ASSERT_TRUE(history.FastestResearchSeconds());
    EXPECT_NEAR(*history.FastestResearchSeconds(), 1800.0, 1.0);
}

// Saved with the clock a day ahead, opened with it right: the save's moment
// lies in the future, nothing is credited for it and no points go.
TEST_F(PointsProcessorTest, ALaunchWithTheClockSetBackCreditsNothing) {
    FinishGathering();
    Tech& fire = TechOf(Tech::TechLabel::fire);
    fire.StartResearch();
    // A starting value above zero makes a loss visible: a negative span of a day would take off
    // 86400 points.
    fire.SetGeneratedSearchPoints(5.0f);
    Model().SetPointsProcessorLastTick(Clock().Now() + TimeSpan::FromDays(1));
    auto& processor = StartProcessor();
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 5.0f);
    // The tick is pulled back to the present at once. Left a day ahead, it would keep the next two
    // seconds from being credited, and 5 + 2 = 7 would not come out.
    EXPECT_EQ(processor.LastTick(), Clock().Now());
    Wait(2.0);
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 7.0f);
}

TEST_F(PointsProcessorTest, WithoutAStoredTickNothingIsCreditedForThePast) {
    FinishGathering();
    Tech& fire = TechOf(Tech::TechLabel::fire);
    fire.StartResearch();
    StartProcessor();
    Frame();
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 0.0f);
}

TEST_F(PointsProcessorTest, AStoredTickThatIsNoTickCountsAsMissing) {
    FinishGathering();
    Tech& fire = TechOf(Tech::TechLabel::fire);
    fire.StartResearch();
    const char* broken[] = {"yesterday", "", "12abc", "99999999999999999999",
                            "-1"};  // -1: both kind bits set, no valid date
    for (const char* text : broken) {
        // As a save from before the save kept its own moment.
        Testing::SetStored(Model(), "pointsProcessorLastTick", Platform::DateTime());
        Testing::SetStored(Model(), "pointsProcessorLatestCredited", Platform::DateTime());
        StoredSettings().SetString(PointsProcessor::LastTickKey, text);
        auto& processor = Add<PointsProcessor>("PointsProcessor");
        Frame();
        EXPECT_EQ(processor.LastTick(), Clock().Now()) << text;
        Frame();
        EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 0.0f) << text;
        processor.Owner().Destroy();
        Frame();
    }
    EXPECT_EQ(ErrorCount(PointsProcessor::LastTickKey), 5u);
}

TEST_F(PointsProcessorTest, ClockSetBackCreditsNothingAndCountsOnFromTheNewNow) {
    FinishGathering();
    Tech& fire = TechOf(Tech::TechLabel::fire);
    auto& processor = StartProcessor();
    fire.StartResearch();
    Wait(10.0);
    // The span is -4 s: it counts as zero, and the tick follows the clock back. The next 3 s
    // therefore count in full, giving 10 + 0 + 3 = 13.
    Wait(-4.0);
    EXPECT_EQ(fire.Status(), Tech::TechStatus::inProgress);
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 10.0f) << "no points taken away";
    EXPECT_EQ(processor.LastTick(), Clock().Now());
    EXPECT_EQ(Model().PointsProcessorLastTick(), Clock().Now().ToUniversalTime());
    Wait(3.0);
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 13.0f);
    // The five-second save does not wait for the clock to make up the day.
    Wait(-24 * 3600.0);
    Wait(5.0);
    ASSERT_TRUE(StoredSettings().HasKey(PointsProcessor::LastTickKey));
    EXPECT_EQ(StoredSettings().GetString(PointsProcessor::LastTickKey),
              Clock().Now().ToBinaryString());
    // 13 + 0 for the day back + 5 makes 18. Fire costs 15 and is passed in this frame, which still
    // credits the full five seconds.
    EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), 18.0f);
}

// The wall clock set back or ahead while the game plays, and then right
// again: only the seconds that passed are credited, and the moment credited
// up to, which the save keeps, is theirs.
TEST_F(PointsProcessorTest, AWallClockSetWhileTheGamePlaysCreditsOnlyTheTimeThatPassed) {
    const double jumps[] = {-3600.0, 3600.0, -400 * 86400.0, 400 * 86400.0, -5.0};
    for (const double jump : jumps) {
        SCOPED_TRACE("set by " + std::to_string(jump) + " s");
        NewWorld();
        FinishGathering();
        Tech& stone = TechOf(Tech::TechLabel::stoneWorking);
        const auto start = Clock().Now();
        Model().SetPointsProcessorLastTick(start);
        Model().SetPointsProcessorLatestCredited(start);
        auto& processor = StartProcessor();
        stone.StartResearch();
        Wait(4.0);
        Clock().Jump(TimeSpan::FromSeconds(jump));
        Wait(3.0);
        Wait(2.0);
        Clock().Jump(TimeSpan::FromSeconds(-jump));
        Wait(1.0);
        EXPECT_EQ(stone.Status(), Tech::TechStatus::inProgress);
        EXPECT_FLOAT_EQ(stone.GeneratedSearchPoints(), 10.0f);
        EXPECT_EQ(Model().PointsProcessorLatestCredited(),
                  (start + TimeSpan::FromSeconds(10)).ToUniversalTime());
        EXPECT_EQ(processor.LastTick(), Clock().Now());
        processor.Owner().Destroy();
        Frame();
    }
}

// Across a launch only the time beyond the latest moment credited counts,
// whatever the tick says; a latest moment far ahead is a clock that was
// wrong, and the tick decides.
TEST_F(PointsProcessorTest, ALaunchCreditsOnlyTheTimeBeyondTheLatestMomentCredited) {
    struct Case {
        const char* name;
        double latestAgo;  // seconds before now; negative: ahead
        double tickAgo;
        float credited;
    };
    const Case cases[] = {
        {"BothBehind", 30.0, 40.0, 30.0f},
        {"TheTickAheadAfterAClockSetAheadWhilePlaying", 30.0, -3600.0, 30.0f},
        {"TheLatestAheadAfterAClockSetBack", -20.0, 10.0, 0.0f},
        {"TheLatestFarAhead", -400 * 86400.0, 10.0, 10.0f},
        {"NoLatestInAnOldSave", 1e9, 12.0, 12.0f},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        NewWorld();
        FinishGathering();
        Tech& fire = TechOf(Tech::TechLabel::fire);
        fire.SetResearchPoints(100'000);
        fire.StartResearch();
        const auto now = Clock().Now();
        Model().SetPointsProcessorLastTick(now - TimeSpan::FromSeconds(each.tickAgo));
        Model().SetPointsProcessorLatestCredited(each.latestAgo > 1e8
                                                     ? Platform::DateTime::MinValue()
                                                     : now - TimeSpan::FromSeconds(each.latestAgo));
        const auto errors = ErrorCount("latest moment credited");
        auto& processor = StartProcessor();
        EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), each.credited);
        EXPECT_EQ(ErrorCount("latest moment credited") - errors,
                  each.latestAgo < -366 * 86400.0 ? 1u : 0u);
        Wait(1.0);
        EXPECT_FLOAT_EQ(fire.GeneratedSearchPoints(), each.credited + 1.0f);
        processor.Owner().Destroy();
        Frame();
    }
}

}  // namespace
}  // namespace Tarvic::Core
