#include "platform/backends/DesktopNotificationService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileLock.h"
#include "platform/Process.h"
#include "platform/backends/NotificationFile.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

using namespace std::chrono_literals;

class DesktopNotificationServiceTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // A stand-in waiter that says how it was started.
        waiter = DataDir() / "waiter.sh";
        // Appending gives one line per start, so the number of lines is the number of starts.
        std::ofstream(waiter) << "#!/bin/sh\necho \"$@\" >> '" << Started().string() << "'\n";
        std::filesystem::permissions(waiter, std::filesystem::perms::owner_all);
    }

    // Whether a log line holds `text`.
    bool Logged(const std::string& text) {
        for (const auto& line : LogLines().Lines()) {
            if (line.text.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    std::filesystem::path Started() const { return DataDir() / "waiter-started"; }

    DesktopNotificationService::Options WithWaiter() const {
        DesktopNotificationService::Options options;
        options.waiter = waiter;
        return options;
    }

    // The waiter's lines, once `count` arrived (it runs detached) or after 5 s.
    std::vector<std::string> WaiterStarts(std::size_t count) const {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 250; ++attempt) {
            // The file is read from its beginning on each attempt, so the lines of the attempt
            // before must go.
            lines.clear();
            std::ifstream file(Started());
            for (std::string line; std::getline(file, line);)
                lines.push_back(line);
            if (lines.size() >= count)
                break;
            std::this_thread::sleep_for(20ms);
        }
        return lines;
    }

    static Notification Alert(DateTime at) {
        return Notification{"Growth stops", "Food just covers the tribe", at, true,
                            R"({"type":"growingToStable"})"};
    }

    static ReceivedNotification Clicked(int id) {
        return ReceivedNotification{id, "population_alert", Alert(DefaultStart())};
    }

    std::filesystem::path waiter;
};

TEST_F(DesktopNotificationServiceTest, AWaiterStartsWhenTheGameSchedulesAndWhenItQuits) {
    DesktopNotificationService game(DataDir(), Clock().Now(), WithWaiter());
    EXPECT_EQ(game.WaitersStarted(), 0) << "nothing scheduled, no waiter";
    game.ScheduleNotification(Alert(Clock().Now().AddMinutes(5)), "population_alert");
    // The script runs on its own, so its line may arrive late and has to be waited for;
    // WaitersStarted can be read at once.
    EXPECT_EQ(WaiterStarts(1), std::vector<std::string>{"--data-dir " + DataDir().string()});

    {
        // While a waiter holds its lock, no other is started.
        auto running = FileLock::TryLock(DataDir() / NotificationFile::WaiterLockName);
        ASSERT_TRUE(running);
        // Both calls would start a waiter if the lock were free; the count stays at 1.
        game.ScheduleNotification(Alert(Clock().Now().AddMinutes(6)), "population_alert");
        game.OnAppQuit();
        EXPECT_EQ(game.WaitersStarted(), 1);
    }
    game.OnAppQuit();
    EXPECT_EQ(game.WaitersStarted(), 2);
    EXPECT_EQ(WaiterStarts(2).size(), 2u);

    game.CancelAllScheduled();
    game.OnAppQuit();
    EXPECT_EQ(game.WaitersStarted(), 2) << "nothing left, no waiter";
}

TEST_F(DesktopNotificationServiceTest, SwitchedOffOrWithoutAWaiterNoneIsStarted) {
    DesktopNotificationService game(DataDir(), Clock().Now(), {});
    game.ScheduleNotification(Alert(Clock().Now().AddMinutes(5)), "population_alert");
    game.OnAppQuit();
    EXPECT_EQ(game.WaitersStarted(), 0);

    auto options = WithWaiter();
    options.waiter = DataDir() / "missing";
    // It schedules nothing itself: the alert that the first game left in the data directory is
    // reason enough to try a waiter. The second quit fails again but must not repeat the message.
    DesktopNotificationService broken(DataDir(), Clock().Now(), options);
    broken.OnAppQuit();
    broken.OnAppQuit();
    std::size_t lines = 0;
    for (const auto& line : LogLines().Lines())
        lines += line.text.find("cannot start the waiter") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "said once";
}

TEST_F(DesktopNotificationServiceTest, AClickOnTheDesktopReachesTheRunningGameOnce) {
    DesktopNotificationService game(DataDir(), Clock().Now(), {});
    std::vector<int> received;
    game.AddReceivedHandler([&](const ReceivedNotification& got) {
        received.push_back(got.id);
        EXPECT_EQ(got.notification.intentData, R"({"type":"growingToStable"})");
    });
    // This poll starts the one-second interval. The click is posted after it, so the next poll at
    // the same fake time must not see it, and the one a second later does.
    game.Poll(Clock().Now());
    ASSERT_TRUE(NotificationFile::PostOpened(DataDir(), Clicked(4)));
    game.Poll(Clock().Now());
    EXPECT_TRUE(received.empty()) << "looked for once a second";
    Clock().Advance(TimeSpan::FromSeconds(1));
    game.Poll(Clock().Now());
    EXPECT_EQ(received, std::vector<int>{4});
    Clock().Advance(TimeSpan::FromSeconds(5));
    game.Poll(Clock().Now());
    EXPECT_EQ(received, std::vector<int>{4});
}

TEST_F(DesktopNotificationServiceTest, AGameStartedByAClickHasItAsItsLaunchIntent) {
    struct Case {
        const char* name;
        bool posted;  // the waiter left the click in the data directory
        bool delivered;
        bool known;
    };
    for (const Case& test :
         {Case{"click left by the waiter", true, true, true},
          Case{"shown, no click file", false, true, true}, Case{"unknown", false, false, false}}) {
        SCOPED_TRACE(test.name);
        // The rounds share one data directory, so leftovers of the round before would pass as this
        // one's click or schedule.
        std::filesystem::remove_all(DataDir() / NotificationFile::OpenedFolder);
        std::filesystem::remove(DataDir() / NotificationFile::FileName);
        LogLines().Clear();
        int id = 0;
        {
            // Plays the game's earlier run: it writes the schedule and is gone before the new game
            // reads it.
            LocalNotificationService before(DataDir(), Clock().Now());
            id =
                before.ScheduleNotification(Alert(Clock().Now().AddMinutes(5)), "population_alert");
        }
        if (test.delivered) {
            ASSERT_TRUE(NotificationFile::MarkDelivered(DataDir(), id));
        }
        if (test.posted) {
            ASSERT_TRUE(NotificationFile::PostOpened(DataDir(), Clicked(id)));
        }
        auto options = WithWaiter();
        // The file holds just the alert scheduled above, so 99 is an id it does not know.
        options.launchedFrom = test.known ? id : 99;
        DesktopNotificationService game(DataDir(), Clock().Now(), options);
        const auto intent = game.LastLaunchIntent();
        ASSERT_EQ(intent.has_value(), test.known);
        if (intent) {
            EXPECT_EQ(intent->id, id);
            EXPECT_EQ(intent->notification.intentData, R"({"type":"growingToStable"})");
            EXPECT_TRUE(game.Local().Scheduled().empty()) << "it fired; no longer scheduled";
        } else {
            EXPECT_TRUE(Logged("launched from notification 99, which is unknown"));
        }
        // Starting must use up the click file; otherwise a later Poll could deliver the launch
        // click a second time.
        EXPECT_TRUE(NotificationFile::TakeOpened(DataDir()).empty());
    }
}

TEST_F(DesktopNotificationServiceTest, ADetachedProgramRunsInASessionOfItsOwn) {
    const auto script = DataDir() / "probe.sh";
    const auto report = DataDir() / "probe";
    // Another session than the test's, and no terminal.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "echo $$ $(ps -o sid= -p $$) $(ps -o tty= -p $$) > '"
                          << report.string() << ".tmp'\nmv '" << report.string() << ".tmp' '"
                          << report.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string error;
    ASSERT_TRUE(Process::StartDetached(script, {}, &error)) << error;
    for (int attempt = 0; attempt < 250 && !std::filesystem::exists(report); ++attempt)
        std::this_thread::sleep_for(20ms);
    std::stringstream text;
    text << std::ifstream(report).rdbuf();
    std::string pid, session, tty;
    text >> pid >> session >> tty;
    EXPECT_FALSE(pid.empty());
    EXPECT_FALSE(session.empty());
    EXPECT_NE(session, std::to_string(::getsid(0)));
    // ps prints a question mark for a process without a controlling terminal.
    EXPECT_EQ(tty, "?");

    // A program that cannot be run must be reported to the caller, although it would have run
    // detached.
    EXPECT_FALSE(Process::StartDetached(DataDir() / "missing", {}, &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace Tarvic::Platform
