// The population rules on plain numbers: status, alert choice, the minute step,
// the catch-up's step count and the balance prediction, also toward a gate. Expected floats were
// worked out independently with single-precision arithmetic.
#include <gtest/gtest.h>

#include <optional>

#include "core/PopulationManager.h"

namespace Tarvic::Core {
namespace {

using Status = PopulationManager::PopulationStatus;
using Alert = PopulationManager::PopulationAlertType;

struct StatusCase {
    float income;
    float consume;
    Status expected;
};

TEST(PopulationRules, StatusComparesRoundedIncomeAndConsumption) {
    const StatusCase cases[] = {
        {4.5f, 4.4f, Status::stable},      // 4 and 4, although 4.5 > 4.4 still grows
        {5.5f, 5.0f, Status::growing},     // 6 against 5
        {6.5f, 6.0f, Status::stable},      // 6 against 6: halves go to even
        {6.5f, 6.6f, Status::decreasing},  // 6 against 7
        {2.5f, 3.0f, Status::decreasing},  // 2 against 3
        {3.5f, 4.0f, Status::stable},      // 4 against 4
        {-2.5f, -2.0f, Status::stable},    // -2 against -2
        {10.0f, 9.6f, Status::stable},     // 10 against 10
        {10.0f, 9.4f, Status::growing},    // 10 against 9
        {0.0f, 1.0f, Status::decreasing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PopulationManager::StatusOf(c.income, c.consume), c.expected)
            << "income " << c.income << " consume " << c.consume;
    }
}

TEST(PopulationRules, AlertFollowsTheChangeOfDirection) {
    struct Case {
        Status from;
        Status to;
        Alert expected;
    };
    const Case cases[] = {
        {Status::growing, Status::growing, Alert::none},
        {Status::stable, Status::stable, Alert::none},
        {Status::decreasing, Status::decreasing, Alert::none},
        {Status::stable, Status::growing, Alert::growing},
        {Status::decreasing, Status::growing, Alert::growing},
        {Status::stable, Status::decreasing, Alert::decreasing},
        {Status::growing, Status::decreasing, Alert::decreasing},
        {Status::decreasing, Status::stable, Alert::decreasingToStable},
        {Status::growing, Status::stable, Alert::growingToStable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PopulationManager::GetAlertType(c.from, c.to), c.expected)
            << PopulationManager::StatusName(c.from) << " -> "
            << PopulationManager::StatusName(c.to);
    }
}

TEST(PopulationRules, StepGrowsShrinksAndClamps) {
    struct Case {
        float p;
        float income;
        int limit;
        float expected;
    };
    const Case cases[] = {
        {10.0f, 20.0f, 50, 10.0f + 0.033333335f},  // plenty of food
        {10.0f, 5.0f, 50, 10.0f - 0.016666668f},   // short of food
        {10.0f, 10.0f, 50, 10.0f},                 // exact balance: unchanged
        {49.99f, 100.0f, 50, 50.0f},               // growth stops at the limit
        {60.0f, 100.0f, 50, 50.0f},                // above a fallen limit: down to it
        {1.01f, 0.0f, 50, 1.0f},                   // never below one person
        {1.0f, 0.0f, 50, 1.0f},
        {4.5f, 4.4f, 50, 4.5f - 0.016666668f},  // unrounded comparison
        {4.4f, 4.5f, 50, 4.4f + 0.033333335f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(PopulationManager::Step(c.p, c.income, c.limit, 1.0f), c.expected)
            << "p " << c.p << " income " << c.income << " limit " << c.limit;
    }
}

TEST(PopulationRules, CatchUpTakesOneStepPerStartedMinute) {
    struct Case {
        float minutes;
        float expected;  // from 10 people, growing far from the limit
    };
    const Case cases[] = {
        {0.0f, 10.0f},       {-5.0f, 10.0f},        {0.001f, 10.033333f},
        {1.0f, 10.033333f},  {1.01f, 10.066668f},  // two steps, not one
        {180.0f, 16.00008f},                       // exactly 180
        {179.5f, 16.00008f}, {180.01f, 16.033413f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(PopulationManager::CatchUp(10.0f, 1000.0f, 1000, 1.0f, c.minutes),
                        c.expected)
            << c.minutes << " minutes";
    }
}

TEST(PopulationRules, CatchUpOfALongAbsenceSettlesAtTheLimitOrAtOne) {
    const float week = 7.0f * 24.0f * 60.0f;
    EXPECT_EQ(PopulationManager::CatchUp(10.0f, 1000.0f, 80, 1.0f, week), 80.0f);
    EXPECT_EQ(PopulationManager::CatchUp(70.0f, 0.0f, 80, 1.0f, week), 1.0f);
    // Around the balance the population keeps oscillating within a step.
    const float settled = PopulationManager::CatchUp(3.0f, 12.0f, 80, 1.0f, week);
    EXPECT_NEAR(settled, 12.0f, 0.034f);
}

TEST(PopulationRules, PredictionFindsTheMinuteOfBalance) {
    struct Case {
        float p;
        float income;
        int limit;
        int minutes;
        int income_rounded;
        float population;
    };
    const Case cases[] = {
        {4.0f, 5.0f, 100, 32, 5, 5.0333323f},
        {10.0f, 12.5f, 100, 61, 12, 12.000027f},   // 12.5 rounds to 12
        {10.0f, 13.5f, 100, 121, 14, 14.000053f},  // 13.5 rounds to 14
        {1.0f, 20.0f, 50, 571, 20, 20.000038f},
        {9.99f, 10.6f, 100, 32, 11, 11.023347f},
    };
    for (const auto& c : cases) {
        const auto balance = PopulationManager::PredictBalance(c.p, c.income, c.limit, 1.0f);
        ASSERT_TRUE(balance.has_value()) << "p " << c.p << " income " << c.income;
        EXPECT_EQ(balance->minutes, c.minutes);
        EXPECT_EQ(balance->income, c.income_rounded);
        EXPECT_EQ(balance->consume, c.income_rounded);
        EXPECT_FLOAT_EQ(balance->population, c.population);
    }
}

TEST(PopulationRules, PredictionStopsWithoutABalance) {
    // The limit comes before the balance.
    EXPECT_FALSE(PopulationManager::PredictBalance(4.0f, 50.0f, 10, 1.0f).has_value());
    // A population at or below one person.
    EXPECT_FALSE(PopulationManager::PredictBalance(0.5f, 5.0f, 100, 1.0f).has_value());
    // Further away than 140 days.
    EXPECT_FALSE(PopulationManager::PredictBalance(1.0f, 100000.0f, 1000000, 1.0f).has_value());
    // A population so large that a step no longer changes it never balances.
    EXPECT_FALSE(
        PopulationManager::PredictBalance(16777216.0f, 17000000.0f, 20000000, 1.0f).has_value());
}

TEST(PopulationRules, TheSamePredictionSaysWhenAGateIsReached) {
    using Outcome = PopulationManager::Reach::Outcome;
    struct Case {
        const char* what;
        float p;
        float income;
        int limit;
        int people;
        Outcome outcome;
        int minutes;
    };
    const Case cases[] = {
        {"there already", 10.5f, 12.0f, 50, 10, Outcome::reached, 0},
        // Nine people at a thirtieth a minute; 12.5 rounds to 12, well above.
        {"growing to it", 1.0f, 12.5f, 50, 10, Outcome::reached, 270},
        {"the limit itself", 4.0f, 50.0f, 10, 10, Outcome::reached, 180},
        {"the food balances first", 4.0f, 5.0f, 100, 10, Outcome::foodStops, 32},
        {"hunger", 20.0f, 10.0f, 100, 30, Outcome::foodStops, 1},
        {"the limit below it", 4.0f, 50.0f, 25, 30, Outcome::limitStops, 0},
        // Fifteen steps end a hair below 25 in floats; the sixteenth is held at the limit.
        {"the limit reached on the way", 24.5f, 50.0f, 25, 25, Outcome::reached, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reach = PopulationManager::PredictReach(c.p, c.income, c.limit, 1.0f, c.people);
        EXPECT_EQ(reach.outcome, c.outcome);
        EXPECT_EQ(reach.minutes, c.minutes);
    }
    // A gate at the food's balance is reached the minute before the alert's
    // moment: the step that gets there is the last one that grows.
    const auto balance = PopulationManager::PredictBalance(1.0f, 10.0f, 50, 1.0f);
    ASSERT_TRUE(balance.has_value());
    const auto reach = PopulationManager::PredictReach(1.0f, 10.0f, 50, 1.0f, 10);
    EXPECT_EQ(reach.outcome, Outcome::reached);
    EXPECT_EQ(reach.minutes + 1, balance->minutes);
}

TEST(PopulationRules, AlertNamesReadBack) {
    for (int value = 0; value <= 5; ++value) {
        const auto alert = static_cast<Alert>(value);
        EXPECT_EQ(PopulationManager::AlertTypeByName(PopulationManager::AlertTypeName(alert)),
                  alert);
    }
    EXPECT_EQ(PopulationManager::AlertTypeByName("GrowingToStable"), std::nullopt);
    EXPECT_EQ(PopulationManager::AlertTypeByName(""), std::nullopt);
}

}  // namespace
}  // namespace Tarvic::Core
