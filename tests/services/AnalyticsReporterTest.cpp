/*
 * Drives AnalyticsReporter on top of AnalyticsBackend and reads the events back from memory and
 * from the file in the data directory. InitAnalytics starts a dependency check on a worker thread,
 * WaitForInitialization waits for it, and LogEvent records events only once the check has
 * succeeded. Both classes keep state for the whole process, so the fixture resets them around each
 * test. Holding the checks keeps the worker waiting, which makes the pending state repeatable.
 * PublisherReporter writes to the same file without depending on that check.
 */
#include "services/AnalyticsReporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/Services.h"
#include "platform/backends/AnalyticsBackend.h"
#include "platform/backends/PublisherReporter.h"
#include "tests/support/TestEnvironment.h"

namespace Memdra::Analytics {
namespace {

using Tarvic::Platform::AnalyticsBackend;
using Tarvic::Platform::DependencyStatus;
using Tarvic::Platform::LogLevel;
using Tarvic::Platform::PublisherReporter;

class AnalyticsReporterTest : public Tarvic::Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        AnalyticsReporter::Reset();
        AnalyticsBackend::Reset();
    }
    void TearDown() override {
        // Runs even when a test stopped at a failed ASSERT, so a forced status or a ready reporter
        // does not reach the next test.
        AnalyticsReporter::Reset();
        AnalyticsBackend::Reset();
        TestEnvironment::TearDown();
    }

    // A failed ASSERT returns only from this helper; the calling test goes on, and its events are
    // then dropped.
    void StartReady() {
        AnalyticsReporter::InitAnalytics();
        AnalyticsReporter::WaitForInitialization();
        ASSERT_TRUE(AnalyticsReporter::IsReady());
    }

    std::vector<std::string> FileLines() const {
        return AnalyticsBackend::ReadEventsFile(DataDir());
    }
};

TEST_F(AnalyticsReporterTest, EventsAreJsonLinesInTheDataDirectoryAndInMemoryInOrder) {
    StartReady();
    AnalyticsReporter::LogEvent("building_finished_walls");
    Clock().Advance(Tarvic::Platform::TimeSpan::FromSeconds(1.5));
    AnalyticsReporter::LogEvent("buildings_finished", "label", "walls");

    // The test clock moves only when advanced. 1.5 seconds after 12:00:00 gives 12:00:01.5000000:
    // a fraction has seven digits, and a whole second has none.
    const std::vector<std::string> expected = {
        R"({"time":"2026-06-15T12:00:00","kind":"analytics","name":"building_finished_walls","params":{}})",
        R"({"time":"2026-06-15T12:00:01.5000000","kind":"analytics","name":"buildings_finished","params":{"label":"walls"}})",
    };
    EXPECT_EQ(FileLines(), expected);
    EXPECT_EQ(AnalyticsBackend::EventLines(), expected);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(AnalyticsReporterTest, EventsBeforeInitOrWhileTheCheckIsPendingAreDropped) {
    AnalyticsReporter::LogEvent("tech_finished_fire");
    AnalyticsReporter::LogEvent("technologies_finished", "label", "fire");

    // The hold comes before InitAnalytics; otherwise the worker could finish first and the next
    // event might be recorded.
    AnalyticsBackend::HoldDependencyChecks(true);
    AnalyticsReporter::InitAnalytics();  // returns at once, the check waits on its thread
    EXPECT_FALSE(AnalyticsReporter::IsReady());
    AnalyticsReporter::LogEvent("tech_finished_stoneWorking");
    // Released before the wait, which would otherwise block on a worker that is still held.
    AnalyticsBackend::HoldDependencyChecks(false);
    AnalyticsReporter::WaitForInitialization();
    ASSERT_TRUE(AnalyticsReporter::IsReady());
    AnalyticsReporter::LogEvent("tech_finished_tribe");

    const auto events = AnalyticsBackend::Events();
    // Three events were logged too early, two before init and one during the check, so only the
    // fourth remains.
    ASSERT_EQ(events.size(), 1u) << "nothing is queued for later";
    EXPECT_EQ(events[0].name, "tech_finished_tribe");
    EXPECT_EQ(FileLines().size(), 1u);
}

TEST_F(AnalyticsReporterTest, FailedCheckLogsOneErrorWithTheStatusAndDropsEveryEvent) {
    struct Case {
        const char* what;
        // Empty means that nothing is forced and the check itself must find the problem.
        std::optional<DependencyStatus> forced;
        const char* statusName;
    };
    const Case cases[] = {
        {"forced permission", DependencyStatus::unavailablePermission, "unavailablePermission"},
        {"forced updating", DependencyStatus::unavailableUpdating, "unavailableUpdating"},
        {"no data directory", std::nullopt, "unavailableMissing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnalyticsReporter::Reset();
        // Each round ends with the status forced to available. The third case forces nothing, so
        // it relies on this reset to clear that value.
        AnalyticsBackend::Reset();
        // The log is emptied so that the count of one error below is per round.
        LogLines().Clear();
        if (c.forced)
            AnalyticsBackend::SetForcedDependencyStatus(c.forced);
        else
            Tarvic::Platform::Services::SetDataDirectory(DataDir() / "gone");

        AnalyticsReporter::InitAnalytics();
        AnalyticsReporter::WaitForInitialization();
        EXPECT_FALSE(AnalyticsReporter::IsReady());
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("could not resolve all analytics dependencies"),
                  std::string::npos);
        EXPECT_NE(errors[0].find(c.statusName), std::string::npos) << errors[0];

        // A failed check is not repeated during the run.
        AnalyticsBackend::SetForcedDependencyStatus(DependencyStatus::available);
        // With the status now forced to available, a second check would succeed, so staying not
        // ready shows that none was made.
        AnalyticsReporter::InitAnalytics();
        AnalyticsReporter::WaitForInitialization();
        AnalyticsReporter::LogEvent("activity_finished_hunting");
        AnalyticsReporter::LogEvent("activities_finished", "label", "hunting");
        EXPECT_FALSE(AnalyticsReporter::IsReady());
        EXPECT_TRUE(AnalyticsBackend::Events().empty());
        // Undoes the third case's missing directory.
        Tarvic::Platform::Services::SetDataDirectory(DataDir());
    }
    EXPECT_TRUE(FileLines().empty());
}

TEST_F(AnalyticsReporterTest, DataDirectoryThatIsAFileFailsTheCheck) {
    const auto notADirectory = DataDir() / "file";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // check looks at it. The path exists but is no directory, so existence alone must not pass.
    std::ofstream(notADirectory) << "x";
    Tarvic::Platform::Services::SetDataDirectory(notADirectory);
    AnalyticsReporter::InitAnalytics();
    AnalyticsReporter::WaitForInitialization();
    EXPECT_FALSE(AnalyticsReporter::IsReady());
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(AnalyticsReporterTest, CheckReportsOnAWorkerThreadAndInitReturnsBeforeIt) {
    AnalyticsBackend::HoldDependencyChecks(true);
    std::thread::id reportedOn;
    std::optional<DependencyStatus> status;
    // The callback writes to this test's locals by reference, so the worker must be joined before
    // they go out of scope.
    AnalyticsBackend::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        reportedOn = std::this_thread::get_id();
        status = s;
    });
    // The check is held on its thread: nothing reported yet. The release
    // orders this read before the worker's writes, the join its writes before
    // the reads below.
    EXPECT_FALSE(status.has_value());
    AnalyticsBackend::HoldDependencyChecks(false);
    AnalyticsBackend::WaitForDependencyCheck();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, DependencyStatus::available);
    EXPECT_NE(reportedOn, std::this_thread::get_id());
}

TEST_F(AnalyticsReporterTest, ExitWithACheckStillPendingJoinsTheWorker) {
    // A joinable thread left at exit would terminate the program; a held one
    // would hang it. Threadsafe: sanitizers run threads of their own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so the hold and the pending check do not touch this one.
    // std::exit destroys static objects but not the fixture, so TearDown cannot do the joining; it
    // must happen during exit itself. A terminated child would not give exit code 0.
    EXPECT_EXIT(
        {
            AnalyticsBackend::HoldDependencyChecks(true);
            AnalyticsReporter::InitAnalytics();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AnalyticsReporterTest, PublisherReportsAreWrittenWhateverTheAnalyticsState) {
    // Analytics fails its check here, so the lines in the file can only come from the publisher's
    // reports.
    AnalyticsBackend::SetForcedDependencyStatus(DependencyStatus::unavailableOther);
    AnalyticsReporter::InitAnalytics();
    AnalyticsReporter::WaitForInitialization();
    PublisherReporter::ReportStart();
    // Three minutes after 12:00:00, which gives the second line its 12:03:00.
    Clock().Advance(Tarvic::Platform::TimeSpan::FromMinutes(3));
    PublisherReporter::ReportEnd();

    const std::vector<std::string> expected = {
        R"({"time":"2026-06-15T12:00:00","kind":"publisher","name":"game_started","params":{}})",
        R"({"time":"2026-06-15T12:03:00","kind":"publisher","name":"level_completed","params":{"score":"1.0"}})",
    };
    EXPECT_EQ(FileLines(), expected);
}

TEST_F(AnalyticsReporterTest, OddNamesStayOneParsableLineAndTheFileIsAppendedAcrossRuns) {
    StartReady();
    // The name holds a quote and a line break, the parameter's name a backslash, and its value a
    // lone 0xff byte, which is not valid UTF-8.
    AnalyticsReporter::LogEvent("quote\"and\nnewline", "p\\", "v\xff");
    AnalyticsReporter::Reset();
    AnalyticsBackend::Reset();  // a relaunch: memory is gone, the file stays
    StartReady();
    AnalyticsReporter::LogEvent("second_run");

    const auto lines = FileLines();
    // An unescaped line break would split the first event and give three lines.
    ASSERT_EQ(lines.size(), 2u);
    const auto first = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(first["name"], "quote\"and\nnewline");
    // Only the parameter's name is checked, because a JSON string cannot carry the 0xff byte
    // unchanged. That the line parsed at all shows the byte was not written raw.
    EXPECT_TRUE(first["params"].contains("p\\"));
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "second_run");
    // Memory holds only the event logged since the reset, while the file keeps both.
    ASSERT_EQ(AnalyticsBackend::Events().size(), 1u);
}

}  // namespace
}  // namespace Memdra::Analytics
