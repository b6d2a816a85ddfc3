// The catch-up of a long absence: the fast walk gives the population of the
// minute-by-minute loop bit for bit, and a span takes the loop's step count.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "core/PopulationCatchUp.h"

namespace Tarvic::Core {
namespace {

using Steps = PopulationCatchUp;

constexpr std::int64_t MinutesPerYear = 365LL * 24 * 60;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

struct State {
    float p;
    float income;
    int limit;
    float foodPerPop;
    std::int64_t steps;

    std::string Text() const {
        std::ostringstream text;
        text.precision(9);
        text << "p " << p << " income " << income << " limit " << limit << " per head "
             << foodPerPop << " steps " << steps;
        return text.str();
    }
};

void ExpectSameAsStepByStep(const State& s) {
    const float fast = Steps::Run(s.p, s.income, s.limit, s.foodPerPop, s.steps);
    const float plain = Steps::RunStepByStep(s.p, s.income, s.limit, s.foodPerPop, s.steps);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(fast), std::bit_cast<std::uint32_t>(plain))
        << s.Text() << ": " << fast << " instead of " << plain;
}

// The plain loop's count: k = 0, 1, ... while float(k) < minutes.
std::int64_t CountedSteps(float minutes) {
    std::int64_t k = 0;
    while (static_cast<float>(k) < minutes)
        ++k;
    return k;
}

TEST(PopulationCatchUp, ASpanTakesOneStepPerStartedMinuteAsTheLoopCountsThem) {
    // Past 2^24 minutes (32 years) the loop's float counter moves in twos,
    // then fours: the count follows it, not the exact minutes.
    const float counted[] = {0.001f,      1.0f,        1.01f,       179.5f,      180.0f,
                             180.01f,     16777215.0f, 16777216.0f, 16777218.0f, 16777220.0f,
                             16777222.0f, 33554430.0f, 33554436.0f};
    for (const float minutes : counted)
        EXPECT_EQ(Steps::StepsFor(minutes), CountedSteps(minutes)) << minutes;

    for (const float minutes : {0.0f, -5.0f, -Infinity, NaN})
        EXPECT_EQ(Steps::StepsFor(minutes), 0) << minutes;

    // Too long to count here: the first count whose float reaches the span.
    for (const float minutes : {100.0f * MinutesPerYear, 1.0e12f, 9.2e18f}) {
        const std::int64_t steps = Steps::StepsFor(minutes);
        EXPECT_GE(static_cast<float>(steps), minutes);
        EXPECT_LT(static_cast<float>(steps - 1), minutes);
    }
    // Beyond what a 64-bit count reaches, the most it holds.
    EXPECT_EQ(Steps::StepsFor(1.0e30f), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Steps::StepsFor(Infinity), std::numeric_limits<std::int64_t>::max());
}

TEST(PopulationCatchUp, MatchesTheStepByStepLoopInTheHardCases) {
    const State cases[] = {
        {20.0f, 37.0f, 150, 1.0f, 10 * MinutesPerYear},        // grows to the balance
        {14.64f, 5.479f, 32, 1.0f, 3'000'000},                 // a long drift near the balance
        {7.273f, 3.537f, 1000, 1.0f, 1'000'000},               // then a cycle of three
        {5.0f, 5.0f, 50, 1.0f, 1'000},                         // balanced from the start
        {80.0f, 1000.0f, 50, 1.0f, 10},                        // above the limit
        {1.0f, 1.0e9f, std::numeric_limits<int>::max(), 1.0f,  // grows until a step adds nothing
         40'000'000},
        {131072.0f, 0.0f, 200000, 1.0f, 9'000'000},  // starves down to one, binade by binade
        {-30.0f, 10.0f, 50, 1.0f, 2'000},            // below zero, as only a damaged save has
        {0.0f, 10.0f, 50, 1.0f, 500},
        {FLT_MIN, 10.0f, 50, 1.0f, 500},
        {Infinity, 10.0f, 50, 1.0f, 500},
        {NaN, 10.0f, 50, 1.0f, 500},
        {30.0f, NaN, 50, 1.0f, 500},
        {30.0f, 10.0f, 0, 1.0f, 500},
        {30.0f, 10.0f, 50, 0.0f, 500},
        {30.0f, 10.0f, 50, -1.0f, 500},
        {30.0f, 10.0f, 50, NaN, 500},
        {30.0f, 12.5f, 50, 0.4f, 100'000},
    };
    for (const State& s : cases) {
        for (const std::int64_t steps : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2},
                                         std::int64_t{3}, std::int64_t{97}, s.steps})
            ExpectSameAsStepByStep({s.p, s.income, s.limit, s.foodPerPop, steps});
    }
}

TEST(PopulationCatchUp, MatchesTheStepByStepLoopOverManyRandomStates) {
    std::mt19937_64 random(20260615);
    const auto uniform = [&](double low, double high) {
        return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
    };
    const auto pick = [&](int count) {
        return static_cast<int>(random() % static_cast<std::uint64_t>(count));
    };
    for (int i = 0; i < 1500; ++i) {
        State s{};
        s.income = pick(2) == 0 ? static_cast<float>(pick(300)) : uniform(0.0, 300.0);
        s.limit = pick(10) == 0 ? pick(100000) : 1 + pick(300);
        switch (pick(6)) {
            case 0:  // near the balance, where the cycles are
                s.p = s.income + uniform(-0.1, 0.1);
                break;
            case 1:
                s.p = static_cast<float>(s.limit) + uniform(-0.5, 5.0);
                break;
            case 2:
                s.p = uniform(0.0, 1.0);
                break;
            case 3:
                s.p = uniform(300.0, 200000.0);
                break;
            default:
                s.p = uniform(1.0, 300.0);
                break;
        }
        const float perHead[] = {1.0f, 1.0f, 1.0f, 0.5f, 0.75f, 1.5f, 2.0f};
        s.foodPerPop = perHead[pick(7)];
        // Lengths spread over the orders of magnitude up to two years.
        s.steps = static_cast<std::int64_t>(std::exp(uniform(0.0, std::log(1.0e6))));
        ExpectSameAsStepByStep(s);
    }
}

}  // namespace
}  // namespace Tarvic::Core
