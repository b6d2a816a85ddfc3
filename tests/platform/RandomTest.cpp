/*
 * Checks a seeded generator whose Range(min, max) includes min and excludes max, from ranges one
 * value wide up to nearly the full int span. An empty or reversed range has to give min. Fixed
 * seeds make the sequences repeatable, so the statistical checks give the same result on each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

#include "platform/Random.h"

namespace Tarvic::Platform {
namespace {

TEST(RandomRange, DrawsStayInsideHalfOpenRanges) {
    struct Case {
        int min;
        int max;
    };
    const std::vector<Case> cases = {
        {0, 1},
        {0, 2},
        {-5, 5},
        {1, 100},
        {INT_MAX - 1, INT_MAX},
        {INT_MIN, INT_MIN + 1},
        {INT_MIN, INT_MAX},
        {-3, 0},
    };
    Random random(7u);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // Widened before subtracting, since INT_MAX - INT_MIN is 4294967295 and does not fit an
        // int.
        const long long width = static_cast<long long>(c.max) - c.min;
        std::map<int, int> seen;
        for (int i = 0; i < 20'000; ++i) {
            const int value = random.Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
            ++seen[value];
        }
        // Small ranges: every value turns up, the excluded maximum never.
        if (width <= 100) {
            EXPECT_EQ(static_cast<long long>(seen.size()), width);
        }
    }
}

TEST(RandomRange, EmptyRangesGiveTheMinimum) {
    Random random(7u);
    const std::vector<std::pair<int, int>> cases = {
        {5, 5}, {5, 3}, {0, 0}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}, {-1, -2}};
    for (const auto& [min, max] : cases)
        EXPECT_EQ(random.Range(min, max), min) << min << ".." << max;
}

TEST(RandomRange, RoughlyUniform) {
    Random random(11u);
    constexpr int draws = 100'000;
    std::vector<int> counts(10);
    for (int i = 0; i < draws; ++i)
        ++counts[static_cast<std::size_t>(random.Range(0, 10))];
    for (const int count : counts) {
        // Ten values share 100,000 draws, so a count should be near 10,000 and has to lie between
        // 9,000 and 11,000.
        EXPECT_GT(count, draws / 10 * 9 / 10);
        EXPECT_LT(count, draws / 10 * 11 / 10);
    }
}

TEST(RandomSeed, SameSeedSameSequence) {
    Random a(42u);
    Random b(42u);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(a.Range(0, 1000));
        EXPECT_EQ(first.back(), b.Range(0, 1000));
    }
    // Seeding again must rewind a generator that has already made 50 draws.
    a.Seed(42u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(a.Range(0, 1000), first[static_cast<std::size_t>(i)]);
}

}  // namespace
}  // namespace Tarvic::Platform
