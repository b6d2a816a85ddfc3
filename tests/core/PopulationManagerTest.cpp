// The population manager in a scene on the fake clock: minute ticks and the
// catch-up, its stored tick, the notification it schedules and withdraws, the
// alerts and the population bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/PopulationManager.h"
#include "model/Effect.h"
#include "model/EffectEvent.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Services.h"
#include "platform/backends/LocalNotificationService.h"
#include "services/LocalizationManager.h"
#include "services/PushNotificationManager.h"
#include "tests/core/GameLoopFixture.h"

namespace Tarvic::Core {
namespace {

using Alert = PopulationManager::PopulationAlertType;
using Status = PopulationManager::PopulationStatus;
using Platform::DateTime;
using Platform::TimeSpan;

// Keeps the updates in the order they come; tests read the last one with back() to see what the
// bar would show now.
class RecordingBar : public PopulationBarView {
public:
    void UpdateBar(int population, int populationLimit, Status status) override {
        calls.emplace_back(population, populationLimit, status);
    }
    std::vector<std::tuple<int, int, Status>> calls;
};

class PopulationManagerTest : public Testing::GameLoopTest {
protected:
    // The push and localization managers join the scene first, because the population manager may
    // schedule a notification in its very first frame.
    void SetUp() override {
        GameLoopTest::SetUp();
        NewWorld();
        Add<Memdra::Localization::LocalizationManager>("LocalizationManager");
        Add<PushNotificationManager>("PushNotificationManager");
    }

    // Food income of the world is 5 at the start; an event carrying a food
    // effect moves it without any other change.
    void AddFoodIncome(int amount) {
        // The amount adds to the 5: 995 makes an income of 1000, -1 makes 4. A running manager is
        // not told, so add it before StartManager or follow it with SetPopulation.
        auto eventItem = std::make_shared<Model::EffectEvent>();
        auto effect = std::make_unique<Model::Effect>();
        effect->type = Model::Effect::EffectType::foodIncome;
        effect->amount = amount;
        eventItem->Effects().push_back(std::move(effect));
        Model().AddEvent(eventItem);
    }

    // Bar and alert callback are attached between Add and Frame, since the first frame already
    // draws the bar. That frame also loads the stored tick and takes the missed steps, so a test
    // of the catch-up has to set population, income and tick before this call.
    PopulationManager& StartManager() {
        auto& manager = Add<PopulationManager>("PopulationManager");
        manager.PopulationBar = &bar;
        manager.CreateAlertPopup = [this](Alert alert) { alerts.push_back(alert); };
        Frame();
        return manager;
    }

    const Platform::LocalNotificationService& Notifications() {
        return dynamic_cast<const Platform::LocalNotificationService&>(
            *Platform::Services::GetNotifications());
    }

    void StoreTick(DateTime tick) {
        StoredSettings().SetString(PopulationManager::LastTickKey, tick.ToBinaryString());
    }

    RecordingBar bar;
    std::vector<Alert> alerts;
};

TEST_F(PopulationManagerTest, ATickSixtyAndAHalfSecondsLaterTakesTwoSteps) {
    Model().SetPopulation(4.0f);
    StartManager();
    Wait(59.9);
    EXPECT_EQ(Model().Population(), 4.0f) << "no step before a minute";
    // The 59.9 s are not lost: the tick stays until a step is taken, so the span is now 60.5 s.
    // That is 1.008 minutes, and each started minute counts: two steps of 1/30 lift 4 to
    // 4.0666666.
    Wait(0.6);
    EXPECT_FLOAT_EQ(Model().Population(), 4.0666666f);
    EXPECT_EQ(StoredSettings().GetString(PopulationManager::LastTickKey),
              Clock().Now().ToBinaryString());
}

TEST_F(PopulationManagerTest, FirstRunStoresTheClockAndStepsAMinuteLater) {
    Model().SetPopulation(4.0f);
    const auto start = Clock().Now();
    auto& manager = StartManager();
    EXPECT_EQ(manager.LastTick(), start);
    ReloadSettings();  // it was flushed at once
    EXPECT_EQ(StoredSettings().GetString(PopulationManager::LastTickKey), start.ToBinaryString());
    Wait(60.0);
    EXPECT_FLOAT_EQ(Model().Population(), 4.0333333f);
}

TEST_F(PopulationManagerTest, TheFirstFrameCatchesUpOneStepPerMinuteAway) {
    AddFoodIncome(995);  // income 1000: growth all the way
    Model().SetPopulation(10.0f);
    StoreTick(Clock().Now());
    Advance(180 * 60.0);
    StartManager();
    // 180 steps of 1/30 add 6, and the extra 0.00008 is float rounding piled up over the steps. A
    // single addition of 6 would give 16.0 and miss the tolerance of this comparison.
    EXPECT_FLOAT_EQ(Model().Population(), 16.00008f);  // 180 steps
}

// The catch-up reaches the disk in its own frame, with its moment, before any
// periodic save: a game killed right after it keeps it. (From 11 to 17 people
// no requirement's count is crossed, so no status refresh saves it instead.)
TEST_F(PopulationManagerTest, TheCatchUpIsSavedAtOnceWithItsMoment) {
    AddFoodIncome(995);
    Model().SetPopulation(11.0f);
    StoreTick(Clock().Now());
    Advance(180 * 60.0);
    auto& manager = StartManager();
    ASSERT_GT(Model().Population(), 16.0f);
    std::string error;
    const auto saved =
        Model::GameModelStorage::ReadFile(Model::GameModelStorage::StorageFilePath(), &error);
    ASSERT_NE(saved, nullptr) << error;
    EXPECT_EQ(saved->Population(), Model().Population());
    EXPECT_EQ(saved->PopulationProcessorLastTick(), manager.LastTick().ToUniversalTime());
    EXPECT_EQ(saved->PopulationProcessorLatestCredited(), Clock().Now().ToUniversalTime());
}

TEST_F(PopulationManagerTest, AStoredTickThatIsNoTickCountsAsMissing) {
    Model().SetPopulation(4.0f);
    StoredSettings().SetString(PopulationManager::LastTickKey, "not a tick");
    auto& manager = StartManager();
    EXPECT_EQ(manager.LastTick(), Clock().Now());
    EXPECT_EQ(Model().Population(), 4.0f);
    EXPECT_EQ(StoredSettings().GetString(PopulationManager::LastTickKey),
              Clock().Now().ToBinaryString());
    EXPECT_GE(ErrorCount(PopulationManager::LastTickKey), 1u);
}

TEST_F(PopulationManagerTest, AClockSetBackOrAheadTakesNoStepsAndTheMinutesRunOnRealTime) {
    Model().SetPopulation(4.0f);
    // Closed with the clock half an hour ahead, opened with it right.
    StoreTick(Clock().Now() + TimeSpan::FromMinutes(30));
    auto& manager = StartManager();
    EXPECT_EQ(Model().Population(), 4.0f);
    EXPECT_EQ(manager.LastTick(), Clock().Now());
    EXPECT_EQ(StoredSettings().GetString(PopulationManager::LastTickKey),
              Clock().Now().ToBinaryString());
    Wait(59.0);
    EXPECT_EQ(Model().Population(), 4.0f);
    Wait(1.0);
    EXPECT_FLOAT_EQ(Model().Population(), 4.0333333f);

    // And set back, or ahead, while the game runs: nothing for the jump,
    // the next step a minute of real time after the last.
    Wait(-3600.0);
    EXPECT_FLOAT_EQ(Model().Population(), 4.0333333f);
    Wait(59.0);
    EXPECT_FLOAT_EQ(Model().Population(), 4.0333333f);
    Wait(1.0);
    EXPECT_FLOAT_EQ(Model().Population(), 4.0666666f);
    Clock().Jump(TimeSpan::FromHours(5));
    Wait(30.0);
    EXPECT_FLOAT_EQ(Model().Population(), 4.0666666f);
    Wait(30.0);
    EXPECT_FLOAT_EQ(Model().Population(), 4.1f);
}

TEST_F(PopulationManagerTest, SchedulesTheMomentOfBalance) {
    Model().SetPopulation(4.0f);  // income 5: growing
    const auto start = Clock().Now();
    StartManager();
    const auto& scheduled = Notifications().Scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    // One person at 1/30 a minute needs 30 steps, but their float sum stays just under 5, so the
    // 31st reaches 5.0333323. The moment lies one minute after that: 32 minutes, logged as 0.5333
    // hours.
    const auto balance = start + TimeSpan::FromMinutes(32);
    EXPECT_EQ(scheduled[0].notification.fireTime, balance);
    EXPECT_EQ(scheduled[0].notification.intentData, "{\"type\":\"growingToStable\"}");
    EXPECT_EQ(scheduled[0].channel, "population_alert");
    EXPECT_TRUE(LogLines().Contains(balance.ToString() +
                                    ": income: 5 consume: 5 population:5.0333323 hours: "
                                    "0.53333336"));
}

struct QuietCase {
    float population;
    int extraIncome;
    const char* what;
};

class PopulationManagerQuietTest : public PopulationManagerTest,
                                   public ::testing::WithParamInterface<QuietCase> {};

TEST_P(PopulationManagerQuietTest, NothingIsScheduledWithoutABalanceAhead) {
    const QuietCase& c = GetParam();
    if (c.extraIncome != 0)
        AddFoodIncome(c.extraIncome);
    Model().SetPopulation(c.population);
    StartManager();
    EXPECT_TRUE(Notifications().Scheduled().empty()) << c.what;
}

// Income is 5 plus the second value. 5 against 5 is balanced, 8 against 5 shrinks, and 40 would
// climb towards 100 but stops at the limit of 50, so the balance is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopulationManagerQuietTest,
    ::testing::Values(QuietCase{5.0f, 0, "stable"}, QuietCase{8.0f, 0, "decreasing"},
                      QuietCase{40.0f, 95, "the limit of 50 comes before the balance at 100"}));

TEST_F(PopulationManagerTest, AChangeReschedulesAndAStopWithdraws) {
    Model().SetPopulation(4.0f);
    StartManager();
    ASSERT_EQ(Notifications().Scheduled().size(), 1u);
    // No frame is run: the manager reacts inside SetPopulation. The old entry has to go, or two
    // would be listed.
    Model().SetPopulation(3.0f);
    ASSERT_EQ(Notifications().Scheduled().size(), 1u) << "one at a time";
    // From 3 the way is 2 people, 60 steps, plus the same two extra minutes that make 32 out of 30
    // when starting from 4.
    EXPECT_EQ(Notifications().Scheduled()[0].notification.fireTime,
              Clock().Now() + TimeSpan::FromMinutes(62));
    Model().SetPopulation(5.0f);  // stable now
    EXPECT_TRUE(Notifications().Scheduled().empty());
}

TEST_F(PopulationManagerTest, OnlyMomentsMoreThanTwoMinutesAwayAreWorthANotification) {
    const auto now = Clock().Now();
    EXPECT_FALSE(PopulationManager::IsWorthNotifying(now, now));
    EXPECT_FALSE(PopulationManager::IsWorthNotifying(now + TimeSpan::FromMinutes(1), now));
    EXPECT_FALSE(PopulationManager::IsWorthNotifying(now + TimeSpan::FromMinutes(2), now));
    // The bound itself is excluded: exactly two minutes is too near, and the smallest time unit
    // more is enough.
    EXPECT_TRUE(
        PopulationManager::IsWorthNotifying(now + TimeSpan::FromMinutes(2) + TimeSpan(1), now));
    EXPECT_TRUE(PopulationManager::IsWorthNotifying(now + TimeSpan::FromMinutes(3), now));
    EXPECT_FALSE(PopulationManager::IsWorthNotifying(now - TimeSpan::FromMinutes(5), now));
}

// Every minute step predicts again and schedules the same moment anew; the
// notification is gone once the balance is reached on screen.
TEST_F(PopulationManagerTest, APendingNotificationStaysForItsMomentUntilTheBalanceComes) {
    Model().SetPopulation(4.0f);
    auto& manager = StartManager();
    const auto balance = Clock().Now() + TimeSpan::FromMinutes(32);
    EXPECT_EQ(manager.PredictedGrowingToStableNotificationTime(), balance);
    int minutes = 0;
    while (manager.CurrentStatus() == Status::growing) {
        // If the tribe is still growing at minute 30, the moment is two minutes off and no longer
        // worth a new notification by IsWorthNotifying; the pending one must stay all the same.
        ASSERT_EQ(Notifications().Scheduled().size(), 1u) << "after " << minutes << " min";
        EXPECT_EQ(Notifications().Scheduled()[0].notification.fireTime, balance);
        Wait(60.0);
        ASSERT_LT(++minutes, 32);
    }
    EXPECT_TRUE(Notifications().Scheduled().empty());
}

TEST_F(PopulationManagerTest, AlertsFollowChangesOfDirection) {
    Model().SetPopulation(4.0f);  // growing
    StartManager();
    EXPECT_TRUE(alerts.empty()) << "the first frame takes the status as it is";
    // Income is 5, so the population alone sets the status: below 5 grows, 5 is stable, above
    // shrinks. Five changes give four alerts, as the second 5 keeps the status; reaching 5 from
    // below and from above are told apart.
    Model().SetPopulation(5.0f);  // stable
    Model().SetPopulation(5.0f);  // unchanged: nothing
    Model().SetPopulation(7.0f);  // decreasing
    Model().SetPopulation(5.0f);  // stable
    Model().SetPopulation(2.0f);  // growing
    EXPECT_EQ(alerts, (std::vector<Alert>{Alert::growingToStable, Alert::decreasing,
                                          Alert::decreasingToStable, Alert::growing}));
    EXPECT_TRUE(LogLines().Contains("population alert: growingToStable"));
}

TEST_F(PopulationManagerTest, TheBarShowsWholePeopleTheLimitAndTheStatus) {
    Model().SetPopulation(12.9f);  // income 5: decreasing
    StartManager();
    ASSERT_FALSE(bar.calls.empty());
    // Fractions are cut off, not rounded: 12.9 shows as 12.
    EXPECT_EQ(bar.calls.back(), std::make_tuple(12, 50, Status::decreasing));
    Model().SetPopulation(3.2f);
    EXPECT_EQ(bar.calls.back(), std::make_tuple(3, 50, Status::growing));
    AddFoodIncome(-1);  // no event is raised for this; the next change shows it
    // Income is now 4, so 4 is stable. A manager still working with the old 5 would report
    // growing.
    Model().SetPopulation(4.0f);
    EXPECT_EQ(bar.calls.back(), std::make_tuple(4, 50, Status::stable));
}

TEST_F(PopulationManagerTest, ADiscoveryThatRaisesTheLimitIsSeenAtOnceByEveryReader) {
    AddFoodIncome(65);  // income 70: food for more than the basic limit of 50
    Model().SetPopulation(50.0f);
    StartManager();
    // The status compares food with people and ignores the limit: 70 against 50 is growing
    // although no one can be added.
    EXPECT_EQ(bar.calls.back(), std::make_tuple(50, 50, Status::growing));
    EXPECT_TRUE(Notifications().Scheduled().empty()) << "the limit comes before the balance";

    // Religion: populationLimit 25. Its finish alone redraws the bar and
    // finds the balance that the higher limit lets the tribe reach.
    Model().GetTechnologyByLabel(Model::Tech::TechLabel::religion)->FinishResearch();
    EXPECT_EQ(Model().PopulationLimit(), 75);
    EXPECT_EQ(bar.calls.back(), std::make_tuple(50, 75, Status::growing));
    ASSERT_EQ(Notifications().Scheduled().size(), 1u);
    // 20 people at 1/30 a minute take about 600 minutes, ten hours; nine leaves room for rounding.
    EXPECT_GT(Notifications().Scheduled()[0].notification.fireTime,
              Clock().Now() + TimeSpan::FromHours(9));

    Wait(60.0);
    EXPECT_FLOAT_EQ(Model().Population(), 50.033333f) << "a step grows past the old limit";

    // A long absence stops at the balance of 70, under the new limit.
    Wait(3 * 24 * 60 * 60.0);
    // Three days are 4320 minutes, far more than the 600 or so needed. The tolerance of 0.05 is
    // wider than one step of 1/30.
    EXPECT_NEAR(Model().Population(), 70.0f, 0.05f);

    // A strike is clamped to the new limit, not to the old one.
    auto migration =
        GlobalRepository::EventsPool->GetEventByLabel(Model::EffectEvent::EventLabel::migration);
    migration->StartEvent();
    Model().SetPopulation(65.0f);
    Model().AddEvent(migration);  // +15
    // 65 + 15 = 80 is cut to 75; the old limit would have given 50. 75 people against food for 70
    // then count as decreasing.
    EXPECT_EQ(Model().Population(), 75.0f);
    EXPECT_EQ(bar.calls.back(), std::make_tuple(75, 75, Status::decreasing));
}

TEST_F(PopulationManagerTest, ASecondManagerGivesUpItsObject) {
    auto& first = Add<PopulationManager>("PopulationManager");
    auto& second = Add<PopulationManager>("PopulationManager 2");
    EXPECT_EQ(PopulationManager::instance, &first);
    // The second manager gives up its owner while being added, before any frame runs. The frame
    // that follows shows that its removal does not clear instance, which still belongs to the
    // first.
    EXPECT_TRUE(second.Owner().IsDestroyed());
    Frame();
    EXPECT_EQ(PopulationManager::instance, &first);
}

}  // namespace
}  // namespace Tarvic::Core
