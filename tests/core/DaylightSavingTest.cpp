// The game loop across daylight-saving changes: the wall clock jumps an hour,
// the tribe's time does not. A frame that sees the clock go back must not take
// progress away, nor one that sees it jump forward hand out an hour.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "model/EffectEvent.h"
#include "platform/Services.h"
#include "platform/backends/LocalNotificationService.h"
#include "services/LocalizationManager.h"
#include "services/PushNotificationManager.h"
#include "tests/core/GameLoopFixture.h"
#include "tests/platform/ScopedEnvironment.h"

namespace Tarvic::Core {
namespace {

using Model::Tech;
using Platform::TimeSpan;

struct Change {
    const char* name;
    const char* zone;
    // Ten seconds before the change, as an instant: a wall time, then real
    // seconds onwards (the wall time an hour before is never ambiguous).
    int year, month, day, hour;
    double secondsToTenBefore;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

const Change Changes[] = {
    {"BerlinAutumnBack", "Europe/Berlin", 2026, 10, 25, 1, 2 * 3600.0 - 10.0},
    {"BerlinSpringForward", "Europe/Berlin", 2026, 3, 29, 1, 3600.0 - 10.0},
    {"NewYorkAutumnBack", "America/New_York", 2026, 11, 1, 0, 2 * 3600.0 - 10.0},
    {"NewYorkSpringForward", "America/New_York", 2026, 3, 8, 1, 3600.0 - 10.0},
};

class DaylightSavingTest : public Testing::GameLoopTest,
                           public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override {
        zone_.emplace(GetParam().zone);
        GameLoopTest::SetUp();
        const Change& change = GetParam();
        Clock().Set(Local(change.year, change.month, change.day, change.hour));
        Advance(change.secondsToTenBefore);
        NewWorld();
    }
    void TearDown() override {
        GameLoopTest::TearDown();
        zone_.reset();
    }

    std::optional<Testing::ScopedTimeZone> zone_;
};

TEST_P(DaylightSavingTest, ResearchCountsRealSeconds) {
    Tech& gathering = *Model().GetTechnologyByLabel(Tech::TechLabel::gathering);
    ASSERT_EQ(gathering.ResearchPoints(), 10);
    Add<PointsProcessor>("PointsProcessor");
    Frame();
    gathering.StartResearch();
    for (int second = 1; second <= 9; ++second) {
        Wait(1.0);
        ASSERT_EQ(gathering.Status(), Tech::TechStatus::inProgress) << "after " << second << " s";
        EXPECT_FLOAT_EQ(gathering.GeneratedSearchPoints(), static_cast<float>(second));
    }
    Wait(1.0);
    Wait(1.0);  // across the change
    EXPECT_EQ(gathering.Status(), Tech::TechStatus::finished);
    EXPECT_FLOAT_EQ(gathering.GeneratedSearchPoints(), 10.0f);
}

TEST_P(DaylightSavingTest, PopulationStepsEachRealMinute) {
    Add<Memdra::Localization::LocalizationManager>("LocalizationManager");
    Add<PushNotificationManager>("PushNotificationManager");
    auto& manager = Add<PopulationManager>("PopulationManager");
    manager.CreateAlertPopup = [](PopulationManager::PopulationAlertType) {};
    Frame();
    const float before = Model().Population();
    Wait(30.0);  // across the change
    Wait(30.0);
    const float afterOneMinute = Model().Population();
    EXPECT_GT(afterOneMinute, before) << "one real minute is one step, whatever the wall clock";
    Wait(60.0);
    EXPECT_GT(Model().Population(), afterOneMinute);
    // An hour of wall clock must not come as sixty steps at once.
    EXPECT_LT(Model().Population() - before, 1.0f);
}

TEST_P(DaylightSavingTest, AnEventLastsItsRealDuration) {
    auto eventItem = std::make_shared<Model::EffectEvent>();
    eventItem->SetDuration(60);
    eventItem->StartEvent();
    Advance(30.0);  // across the change
    EXPECT_NEAR(eventItem->RemainingTime().TotalSeconds(), 30.0, 1e-6);
    EXPECT_FALSE(eventItem->IsFinished());
    Advance(30.0);
    EXPECT_TRUE(eventItem->IsFinished());
}

// A balance about 65 minutes away, predicted 44 minutes before the change:
// every minute step predicts the same instant again, and the notification
// stays scheduled for it, more than two real minutes ahead, across the
// change; the schedule's file names the instant too.
TEST_P(DaylightSavingTest, TheNotificationKeepsItsInstantAcrossTheChange) {
    Advance(10.0 - 44 * 60.0);
    Model().SetPopulation(5.0f - 65.0f / 30.0f);  // income 5, growing
    Add<Memdra::Localization::LocalizationManager>("LocalizationManager");
    Add<PushNotificationManager>("PushNotificationManager");
    auto& manager = Add<PopulationManager>("PopulationManager");
    manager.CreateAlertPopup = [](PopulationManager::PopulationAlertType) {};
    Frame();
    const auto& service = dynamic_cast<const Platform::LocalNotificationService&>(
        *Platform::Services::GetNotifications());
    ASSERT_EQ(service.Scheduled().size(), 1u);
    const Platform::DateTime balance = service.Scheduled()[0].notification.fireTime;
    EXPECT_NEAR(Platform::ElapsedBetween(Clock().Now(), balance).TotalMinutes(), 65.0, 3.0);

    int minutes = 0;
    while (manager.CurrentStatus() == PopulationManager::PopulationStatus::growing) {
        Wait(60.0);
        ++minutes;
        if (manager.CurrentStatus() != PopulationManager::PopulationStatus::growing)
            break;
        ASSERT_EQ(service.Scheduled().size(), 1u) << "after " << minutes << " minutes";
        const auto fireTime = service.Scheduled()[0].notification.fireTime;
        EXPECT_EQ(Platform::ElapsedBetween(balance, fireTime), TimeSpan())
            << "after " << minutes << " minutes: " << fireTime.ToString();
        const Platform::LocalNotificationService reread(DataDir(), Clock().Now());
        ASSERT_EQ(reread.Scheduled().size(), 1u);
        EXPECT_EQ(Platform::ElapsedBetween(balance, reread.Scheduled()[0].notification.fireTime),
                  TimeSpan())
            << "read back after " << minutes << " minutes";
        ASSERT_LT(minutes, 65);
    }
    EXPECT_GT(minutes, 44) << "the walk crosses the change";
}

INSTANTIATE_TEST_SUITE_P(Changes, DaylightSavingTest, ::testing::ValuesIn(Changes),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace Tarvic::Core
