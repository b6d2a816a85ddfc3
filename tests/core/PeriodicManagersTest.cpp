// The event scheduler, the activity manager and the builder on the fake clock.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ActivityManager.h"
#include "core/Builder.h"
#include "core/GameEventsManager.h"
#include "model/Labels.h"
#include "platform/Random.h"
#include "tests/core/GameLoopFixture.h"

namespace Tarvic::Core {
namespace {

using Model::Activity;
using Model::Building;
using Model::EffectEvent;
using Platform::TimeSpan;

// Runs the event scheduler, the activity manager and the builder by moving the fake clock and
// stepping frames, without real waiting. The scheduler tests attach a counting strip and a popup
// callback that records labels, then compare these with the model's active events. The
// once-a-second tests start from a world with gathering finished and look at the points after each
// step. In both groups a frame is run before time is measured, so that the component has its
// starting moment.
class RecordingStrip : public TopEventsView {
public:
    void UpdateEvents() override { ++updates; }
    int updates = 0;
};

class GameEventsManagerTest : public Testing::GameLoopTest {
protected:
    void SetUp() override {
        GameLoopTest::SetUp();
        NewWorld();
    }

    // The strip and the popup callback are attached before the first frame, so no strike can go
    // unrecorded. That frame also starts the five-minute count, so callers measure from the return
    // of this method.
    GameEventsManager& StartScheduler() {
        auto& manager = Add<GameEventsManager>("GameEventsManager");
        manager.TopEvents = &strip;
        manager.CreateEventPopup = [this](const std::shared_ptr<EffectEvent>& eventItem) {
            shown.push_back(eventItem->Label());
        };
        Frame();
        return manager;
    }

    // Seconds from the scheduler's first frame to the first event, at 60 fps.
    std::optional<double> SecondsToFirstEvent(double limit) {
        // Call it right after StartScheduler or right after a strike, with shown empty; a label
        // left from before would end the search after one frame. It returns nullopt when the limit
        // passes without a strike.
        const auto start = Clock().Now();
        while ((Clock().Now() - start).TotalSeconds() < limit) {
            Wait(1.0 / 60.0);
            if (!shown.empty())
                return (Clock().Now() - start).TotalSeconds();
        }
        return std::nullopt;
    }

    // The scheduler holds a pointer to the strip and a callback that writes to shown. The base
    // teardown destroys the scene while both members still exist.
    RecordingStrip strip;
    std::vector<EffectEvent::EventLabel> shown;
};

TEST_F(GameEventsManagerTest, AnEventStrikesAFewSecondsAfterFiveMinutes) {
    StartScheduler();
    const auto first = SecondsToFirstEvent(420.0);
    ASSERT_TRUE(first.has_value());
    // The upper bound below is random but practically certain: at 60 frames a second the chance of
    // no strike in the first five seconds is about exp(-0.5 * (1+2+3+4+5)), or 0.0006, and it
    // keeps falling.
    EXPECT_GT(*first, 300.0);
    EXPECT_LT(*first, 310.0);  // the chance per frame grows by 1/120 every second
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(strip.updates, 1);
    ASSERT_EQ(Model().ActiveEvents().size(), 1u);
    const auto& struck = *Model().ActiveEvents().front();
    EXPECT_EQ(struck.Label(), shown.front());
    // Exact equality holds because the search stops on the frame of the strike, before the clock
    // moves again.
    EXPECT_EQ(struck.StartTime(), Clock().Now());
    // The next one is timed from this strike.
    shown.clear();
    const auto second = SecondsToFirstEvent(420.0);
    ASSERT_TRUE(second.has_value());
    EXPECT_GT(*second, 300.0);
}

TEST_F(GameEventsManagerTest, TheSameSeedStrikesTheSameEventsAtTheSameTimes) {
    auto run = [this](std::uint64_t seed) {
        // Seeded before the scheduler exists, so that each of its draws comes from the same place
        // in the sequence.
        Rng().Seed(seed);
        shown.clear();
        auto& manager = StartScheduler();
        const auto first = SecondsToFirstEvent(420.0);
        // The frame after Destroy removes the old scheduler. Left in the scene, it would draw from
        // the same generator and disturb the next run.
        manager.Owner().Destroy();
        Frame();
        return std::make_pair(first, shown);
    };
    const auto a = run(7);
    const auto b = run(7);
    EXPECT_EQ(a, b);
}

TEST_F(GameEventsManagerTest, HalfASecondPastFiveMinutesOnlyADrawOfThreeHundredFires) {
    // The threshold is drawn anew on every frame; a copy of the generator
    // tells what the scheduler will draw.
    bool sawFire = false;
    bool sawQuiet = false;
    // A draw of 300 is rare, so seeds are tried until both outcomes have been seen; the two checks
    // after the loop prove that neither case was missed.
    for (std::uint64_t seed = 1; seed < 2000 && !(sawFire && sawQuiet); ++seed) {
        Rng().Seed(seed);
        shown.clear();
        auto& manager = StartScheduler();
        // Only the clock moves here. A frame at this point would make a draw of its own and put
        // the probe out of step.
        Clock().Advance(TimeSpan::FromSeconds(300.5));
        Platform::Random probe = Rng();
        // Drawing from the copy leaves the real generator untouched. The range must match the
        // scheduler's own: at 300.5 s a draw of 300 has been passed, while 301 has not.
        const int draw = probe.Range(300, 420);
        Frame();
        EXPECT_EQ(shown.size() == 1, draw == 300) << "seed " << seed << " draw " << draw;
        sawFire = sawFire || draw == 300;
        sawQuiet = sawQuiet || draw != 300;
        manager.Owner().Destroy();
        Frame();
    }
    EXPECT_TRUE(sawFire);
    EXPECT_TRUE(sawQuiet);
}

TEST_F(GameEventsManagerTest, NothingStrikesUpToFiveMinutesOrWhileTheClockIsBack) {
    StartScheduler();
    // Exactly 300 s is still quiet, as even the lowest threshold has to be exceeded.
    Wait(300.0);
    EXPECT_TRUE(shown.empty());
    // The elapsed time becomes 300 - 3600 = -3300 s, and sixty minutes bring it back to 300
    // without a strike.
    Wait(-3600.0);
    for (int minute = 0; minute < 60; ++minute)
        Wait(60.0);  // back at 300 s after the first frame
    EXPECT_TRUE(shown.empty());
    // At 500 s every possible threshold is behind, so a single frame is sure to strike.
    Wait(200.0);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(GameEventsManagerTest, ExpiredTimedEventsAreClearedOnTheFrameTheyEnd) {
    auto& manager = StartScheduler();
    const auto& pool = *GlobalRepository::EventsPool;
    Model().SetPopulation(40.0f);
    // ghostsBad lasts 300 s: it ends just when the scheduler could strike.
    manager.StrikeEvent(pool.GetEventByLabel(EffectEvent::EventLabel::ghostsBad));
    manager.StrikeEvent(pool.GetEventByLabel(EffectEvent::EventLabel::flood));
    EXPECT_EQ(Model().ProductivityModificator(), -15);
    EXPECT_FLOAT_EQ(Model().Population(), 25.0f);
    EXPECT_EQ(shown,
              (std::vector{EffectEvent::EventLabel::ghostsBad, EffectEvent::EventLabel::flood}));
    EXPECT_EQ(strip.updates, 2);
    Wait(299.0);
    EXPECT_EQ(Model().ActiveEvents().size(), 2u);
    // The total is exactly 300 s, so the event ends at its finish time, not after it. The
    // scheduler cannot strike yet at that moment, so no new event disturbs the count.
    Wait(1.0);
    ASSERT_EQ(Model().ActiveEvents().size(), 1u) << "simple events stay";
    EXPECT_EQ(Model().ActiveEvents().front()->Label(), EffectEvent::EventLabel::flood);
    // The -15 leaves together with the timed event, although the flood is still active.
    EXPECT_EQ(Model().ProductivityModificator(), 0);
}

class OnceASecondTest : public Testing::GameLoopTest {
protected:
    void SetUp() override {
        GameLoopTest::SetUp();
        NewWorld();
        auto& gathering = *Model().GetTechnologyByLabel(Model::Tech::TechLabel::gathering);
        // Gathering is researched by hand, with no points processor in the scene, so the tests
        // begin just past the first technology.
        gathering.StartResearch();
        gathering.FinishResearch();
        Model().UpdateStatuses();
    }
    Activity& Forest() {
        return *Model().GetActivityByLabel(Activity::ActivityLabel::forestGathering);
    }
};

TEST_F(OnceASecondTest, ActivityManagerAddsOnePointPerSecondAndDropsTheFraction) {
    Platform::Log::SetDebugEnabled(true);  // the trace is made of debug lines
    Add<ActivityManager>("ActivityManager");
    Forest().StartActivity();
    Frame();
    // Fourteen steps last 21 s but give 14 points: the half second left over at each step is
    // dropped, not carried into the next.
    for (int step = 1; step <= 14; ++step) {
        Wait(1.5);  // a step every 1.5 s still counts one point
        EXPECT_FLOAT_EQ(Forest().ProcessPointsCurrent(), static_cast<float>(step));
    }
    Wait(0.999);
    EXPECT_FLOAT_EQ(Forest().ProcessPointsCurrent(), 14.0f);
    EXPECT_EQ(Forest().Status(), Activity::ActivityStatus::inProgress);
    // Completes the second begun by the 0.999 s above; the fifteenth point finishes the activity.
    Wait(0.001);
    EXPECT_EQ(Forest().Status(), Activity::ActivityStatus::finished);
    EXPECT_EQ(Forest().GetLoot().size(), 3u);
    EXPECT_TRUE(LogLines().Contains("activity step: forestGathering"));
}

TEST_F(OnceASecondTest, ActivityManagerTicksFasterWithTheGameSpeed) {
    // Speed 2 halves the interval to 0.5 s, while a tick still adds one point: nothing at 0.499 s,
    // one at 0.500 s.
    GlobalRepository::testSpeedMultiplyer = 2.0f;
    Add<ActivityManager>("ActivityManager");
    Forest().StartActivity();
    Frame();
    Wait(0.499);
    EXPECT_FLOAT_EQ(Forest().ProcessPointsCurrent(), 0.0f);
    Wait(0.001);
    EXPECT_FLOAT_EQ(Forest().ProcessPointsCurrent(), 1.0f);
}

TEST_F(OnceASecondTest, OnlyOneActivityManager) {
    auto& first = Add<ActivityManager>("ActivityManager");
    auto& second = Add<ActivityManager>("ActivityManager 2");
    EXPECT_EQ(ActivityManager::instance, &first);
    // The newcomer gives way as soon as it is added, before any frame, and the first instance
    // stays in place.
    EXPECT_TRUE(second.Owner().IsDestroyed());
    EXPECT_TRUE(first.Owner().IsKeptAcrossSceneLoads());
}

TEST_F(OnceASecondTest, BuilderFinishesACostOfTenOnTheTenthStep) {
    auto& fire = *Model().GetTechnologyByLabel(Model::Tech::TechLabel::fire);
    fire.StartResearch();
    fire.FinishResearch();
    Model().ResourceInventory().AddResource(Model::Resource::ResourceLabel::wood, 100);
    Building& bonfire = *Model().GetBuildingByLabel(Building::BuildingLabel::bonfire);
    ASSERT_EQ(bonfire.BuildingPoints(), 10);
    Add<Builder>("Builder");
    bonfire.StartBuilding();
    Frame();
    // Nine steps take 11.25 s. If the quarter seconds were carried over, the ten points would
    // already be reached; they are dropped, so the count stands at 9 and the next step finishes
    // the building.
    for (int step = 1; step < 10; ++step)
        Wait(1.25);
    EXPECT_EQ(bonfire.Status(), Building::BuildingStatus::inProgress);
    EXPECT_FLOAT_EQ(bonfire.GeneratedBuildingPoints(), 9.0f);
    Wait(1.0);
    EXPECT_EQ(bonfire.Status(), Building::BuildingStatus::finished);
}

}  // namespace
}  // namespace Tarvic::Core
