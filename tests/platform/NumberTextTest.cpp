/*
 * Pins down how strictly text becomes numbers: a parse takes the whole string or gives nullopt,
 * and a size is two such integers around a lowercase x, checked against bounds that are themselves
 * allowed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/NumberText.h"

namespace Tarvic::Platform {
namespace {

TEST(NumberTextTest, TakesTheWholeTextAsANumberOrNothing) {
    EXPECT_EQ(NumberText::Parse<int>("42"), 42);
    EXPECT_EQ(NumberText::Parse<int>("-7"), -7);
    EXPECT_EQ(NumberText::Parse<std::int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(NumberText::Parse<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(NumberText::Parse<double>("1.5"), 1.5);
    EXPECT_EQ(NumberText::Parse<float>("2e3"), 2000.0f);
    // An int parse must not stop early at the point of 1.5, and 99999999999 is too large for an
    // int, so both give nothing.
    for (const char* bad : {"", " 1", "1 ", "+1", "1x", "x1", "0x10", "1.5", "99999999999"}) {
        EXPECT_EQ(NumberText::Parse<int>(bad), std::nullopt) << '"' << bad << '"';
    }
    EXPECT_EQ(NumberText::Parse<std::uint64_t>("-1"), std::nullopt);
    for (const char* bad : {"inf", "-inf", "nan", "1e999", "1.5.", "+1.5", ". 5"}) {
        EXPECT_EQ(NumberText::Parse<double>(bad), std::nullopt) << '"' << bad << '"';
    }
}

TEST(NumberTextTest, ASizeIsTwoWholeNumbersInRangeJoinedByAnX) {
    using Size = NumberText::Size;
    EXPECT_EQ(NumberText::ParseSize("1080x1920", 1, 8192), (Size{1080, 1920}));
    EXPECT_EQ(NumberText::ParseSize("1x8192", 1, 8192), (Size{1, 8192}));
    // 0x10 reads as width 0 and height 10, and 0 is below the minimum of 1.
    for (const char* bad : {"", "x", "1080", "1080x", "x1920", "0x10", "10x8193", "10X10", "10 x10",
                            "-5x10", "10x10x10", "+10x10"}) {
        EXPECT_EQ(NumberText::ParseSize(bad, 1, 8192), std::nullopt) << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace Tarvic::Platform
