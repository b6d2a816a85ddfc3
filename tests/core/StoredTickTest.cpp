// Where the managers count from: the save's own moment, else the settings
// key, else now. A moment no play can have had (before the game's first
// possible date, or far ahead of now) counts as missing, with an error line.
#include "core/StoredTick.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/Services.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Core {
namespace {

using Platform::DateTime;
using Platform::TimeSpan;

constexpr const char* Key = "points_processor_last_tick";

struct TickCase {
    const char* name;
    // The settings key: a moment so many hours ago (negative: ahead), or a
    // text as it stands; absent when neither.
    std::optional<double> settingsHoursAgo;
    const char* settingsText;
    std::optional<double> saveHoursAgo;  // the save's moment; none in old saves
    std::optional<double> expectedHoursAgo;
    int errorLines;
};

void PrintTo(const TickCase& each, std::ostream* out) {
    *out << each.name;
}

class StoredTickTest : public Testing::TestEnvironment,
                       public ::testing::WithParamInterface<TickCase> {
protected:
    static std::string HoursAgo(double hours) {
        return (Platform::Now() - TimeSpan::FromHours(hours)).ToBinaryString();
    }
    int ErrorLines() {
        int count = 0;
        for (const auto& line : LogLines().Lines())
            count += line.level == Platform::LogLevel::Error ? 1 : 0;
        return count;
    }
};

constexpr double Day = 24.0;
const auto None = std::nullopt;

const TickCase TickCases[] = {
    {"TheSavesMomentWins", 1.0, nullptr, 2.0, 2.0, 0},
    {"AnOldSaveFallsBackOnTheSettings", 1.0, nullptr, None, 1.0, 0},
    {"NeitherStartsNow", None, nullptr, None, None, 0},
    {"BrokenSettingsDoNotMatterWithTheSavesMoment", None, "yesterday", 2.0, 2.0, 0},
    {"YearOneIsNoMomentOfPlay", None, "-9223372036854775808", None, None, 1},
    {"BeforeTheGameCouldExist", 27 * 365 * Day, nullptr, None, None, 1},
    {"FarAheadOfNow", -800 * Day, nullptr, None, None, 1},
    {"AheadByLessThanAYearIsAClockSetBack", -30 * Day, nullptr, None, -30 * Day, 0},
    {"ASavesMomentFarAheadFallsBackOnTheSettings", 1.0, nullptr, -800 * Day, 1.0, 1},
    {"ASavesMomentBeforeTheGameFallsBackOnTheSettings", 1.0, nullptr, 30 * 365 * Day, 1.0, 1},
    {"NotANumber", None, "12abc", None, None, 1},
};

TEST_P(StoredTickTest, CountsFromTheFirstUsableMoment) {
    const TickCase& each = GetParam();
    if (each.settingsHoursAgo)
        Settings().SetString(Key, HoursAgo(*each.settingsHoursAgo));
    if (each.settingsText != nullptr)
        Settings().SetString(Key, each.settingsText);
    const DateTime fromSave =
        each.saveHoursAgo
            ? (Platform::Now() - TimeSpan::FromHours(*each.saveHoursAgo)).ToUniversalTime()
            : DateTime::MinValue();

    const auto tick = StoredTick::Load(Key, fromSave);

    ASSERT_EQ(tick.has_value(), each.expectedHoursAgo.has_value());
    if (tick) {
        EXPECT_EQ(Platform::ElapsedBetween(*tick, Platform::Now()),
                  TimeSpan::FromHours(*each.expectedHoursAgo));
        EXPECT_EQ(tick->Kind(), Platform::DateTimeKind::Local);
    }
    EXPECT_EQ(ErrorLines(), each.errorLines);
}

INSTANTIATE_TEST_SUITE_P(Ticks, StoredTickTest, ::testing::ValuesIn(TickCases),
                         [](const auto& each) { return std::string(each.param.name); });

}  // namespace
}  // namespace Tarvic::Core
