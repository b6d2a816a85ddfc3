#include "platform/backends/AnalyticsBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;

class AnalyticsBackendTest : public Testing::TestEnvironment {
protected:
    void TearDown() override {
        AnalyticsBackend::Reset();
        TestEnvironment::TearDown();
    }
    fs::path File() const { return DataDir() / AnalyticsBackend::EventsFileName; }
    fs::path Older() const { return DataDir() / "analytics.jsonl.1"; }
};

// A tribe at its limit reschedules its growth alert every few minutes: 130 KB
// a day, 47 MB a year, unless the file is cut as the log is.
TEST_F(AnalyticsBackendTest, TheEventsFileIsRotatedAtItsCapKeepingOneOlderFile) {
    const std::uintmax_t cap = AnalyticsBackend::MaxEventsFileSize;
    const std::string padding(150, 'x');
    const auto log = [&padding](int number) {
        AnalyticsBackend::LogEvent("notification_sent", "n", std::to_string(number) + padding);
    };
    log(0);
    const std::uintmax_t lineSize = fs::file_size(File());
    // Two and a half caps' worth: the file turns over twice.
    const int logged = static_cast<int>(cap * 5 / 2 / lineSize);
    for (int number = 1; number < logged; ++number)
        log(number);
    ASSERT_TRUE(fs::exists(Older()));
    EXPECT_FALSE(fs::exists(DataDir() / "analytics.jsonl.2"));
    const std::uintmax_t longestLine = lineSize + 10;
    EXPECT_LT(fs::file_size(File()), cap);
    EXPECT_GE(fs::file_size(Older()), cap);
    EXPECT_LT(fs::file_size(Older()), cap + longestLine);

    // What is kept is the newest events, whole and in order, up to the last.
    const auto lines = AnalyticsBackend::ReadEventsFile(DataDir());
    ASSERT_GT(lines.size(), cap / longestLine);
    int expected = logged - static_cast<int>(lines.size());
    for (const auto& line : lines) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(event.is_object()) << line;
        EXPECT_EQ(event["name"], "notification_sent");
        EXPECT_EQ(event["params"]["n"], std::to_string(expected) + padding);
        ++expected;
    }
    EXPECT_EQ(expected, logged);
    EXPECT_EQ(ErrorCount(), 0u);
}

}  // namespace
}  // namespace Tarvic::Platform
