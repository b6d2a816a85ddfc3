// The driver's reading of its script lines and durations.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontends/script/Driver.h"

namespace Tarvic::Frontends::Script {
namespace {

using Platform::TimeSpan;

TEST(DriverParsing, DurationsInEveryUnit) {
    struct Case {
        const char* text;
        std::int64_t ticks;
    };
    // Fractions are expected as whole-number arithmetic, 1.5s as 15 seconds of ticks divided by
    // 10, so the comparison is exact and a parser that loses a tick to floating point fails.
    const Case cases[] = {
        {"500ms", 500 * TimeSpan::TicksPerMillisecond},
        {"15s", 15 * TimeSpan::TicksPerSecond},
        {"2m", 2 * TimeSpan::TicksPerMinute},
        {"3h", 3 * TimeSpan::TicksPerHour},
        {"4d", 4 * TimeSpan::TicksPerDay},
        {"0s", 0},
        {"1.5s", 15 * TimeSpan::TicksPerSecond / 10},
        {"0.1s", TimeSpan::TicksPerSecond / 10},
        {"60.5s", 605 * TimeSpan::TicksPerSecond / 10},
        {"-10s", -10 * TimeSpan::TicksPerSecond},
        {"+2m", 2 * TimeSpan::TicksPerMinute},
        {"365d", 365 * TimeSpan::TicksPerDay},
    };
    for (const auto& c : cases) {
        const auto span = Driver::ParseDuration(c.text);
        // This must stop the test on a refusal, because the next line reads through the optional.
        ASSERT_TRUE(span.has_value()) << c.text;
        EXPECT_EQ(span->Ticks(), c.ticks) << c.text;
    }
}

TEST(DriverParsing, RefusesWhatIsNotADuration) {
    // A number and a lower-case unit are both required, with nothing between or after them. Forms
    // that a general number parser may take, such as 1e3, inf, nan and 0x10, are refused, and the
    // last but one is well formed but too large.
    const char* cases[] = {"",    "15",     "s",    "15x", "15 s", "1e3s",         "infs", "nans",
                           "..s", "1.2.3s", "--5s", "5S",  "m5",   "99999999999d", "0x10s"};
    for (const char* text : cases)
        EXPECT_EQ(Driver::ParseDuration(text), std::nullopt) << '"' << text << '"';
}

// Runs of blanks, tabs and a trailing carriage return separate words without making empty ones. A
// # starts a comment even inside a word, so "state#no space" leaves just "state".
TEST(DriverParsing, WordsWithoutComments) {
    using Words = std::vector<std::string>;
    EXPECT_EQ(Driver::SplitWords("  do   research gathering  "),
              (Words{"do", "research", "gathering"}));
    EXPECT_EQ(Driver::SplitWords("frame 10 # ten frames"), (Words{"frame", "10"}));
    EXPECT_EQ(Driver::SplitWords("# a comment line"), Words{});
    EXPECT_EQ(Driver::SplitWords("\twait\t15s\r"), (Words{"wait", "15s"}));
    EXPECT_EQ(Driver::SplitWords(""), Words{});
    EXPECT_EQ(Driver::SplitWords("state#no space"), Words{"state"});
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
