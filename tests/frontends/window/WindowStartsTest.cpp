// The window game as the player starts it, through the built program on SDL's
// offscreen driver: many fresh starts on one folder, and a second start
// while one plays.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "platform/FileLock.h"
#include "platform/GameLock.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using Testing::Eventually;
using namespace std::chrono_literals;

std::size_t LinesWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(part) != std::string::npos)
            ++count;
    }
    return count;
}

class WindowStartsTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        home = DataDir() / "home";
        scratch = DataDir() / "scratch";
        fs::create_directories(home);
        fs::create_directories(scratch);
    }
    void TearDown() override {
        if (game > 0) {
            ::kill(game, SIGKILL);
            ::waitpid(game, nullptr, 0);
        }
        TestEnvironment::TearDown();
    }

    Testing::ProgramRun Game(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--notifications", "off", "--data-dir", home.string()});
        return Testing::RunProgram(Testing::GamePath(), arguments,
                                   Testing::ProgramOptions(scratch));
    }

    fs::path home;
    fs::path scratch;
    pid_t game = -1;
};

// Objects created before the game's start-up wrote the settings on the
// writer's thread while the sweep of stale temporary files ran: the sweep
// took the file being written, and the write failed.
TEST_F(WindowStartsTest, TwentyFreshStartsLoseNoWriteAndKeepEverySetting) {
    Testing::Put(home / "settings.json",
                 R"({"Locale":"en_us","tutorial_finished":1,"menu_buttons_new_buildings":1})");
    for (int start = 0; start < 20; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const auto run = Game({"--screenshot", (scratch / "shot.png").string(), "--frames", "20"});
        ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
        const auto settings =
            nlohmann::json::parse(Testing::Slurp(home / "settings.json"), nullptr, false);
        ASSERT_TRUE(settings.is_object()) << Testing::Slurp(home / "settings.json");
        EXPECT_EQ(settings.value("tutorial_finished", 0), 1);
        EXPECT_EQ(settings.value("menu_buttons_new_buildings", 0), 1);
        EXPECT_EQ(settings.value("app_internal_version", 0), 1);
    }
    const auto log = Testing::Slurp(home / "tarvic.log");
    EXPECT_EQ(LinesWith(log, "cannot rename"), 0u) << log;
    EXPECT_EQ(LinesWith(log, "left by an interrupted write"), 0u) << log;
    EXPECT_EQ(LinesWith(log, "error: "), 0u) << log;
    for (const auto& entry : fs::directory_iterator(home))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
}

TEST_F(WindowStartsTest, ASecondStartIsRefusedAndAsksTheRunningWindowToComeForward) {
    game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        const std::string command = "exec " + Testing::ShellQuote(Testing::GamePath()) +
                                    " --notifications off --data-dir " +
                                    Testing::ShellQuote(home.string()) + " < /dev/null > " +
                                    Testing::ShellQuote((scratch / "first.txt").string()) + " 2>&1";
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto log = home / "tarvic.log";
    ASSERT_TRUE(Eventually([&] {
        return Platform::FileLock::IsHeld(home / Platform::GameLock::FileName) &&
               fs::exists(home / "game_model.dat");
    })) << Testing::Slurp(scratch / "first.txt");

    const auto second = Game({});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.errors, "Tarvic is already running on " + home.string() + "\n");
    EXPECT_TRUE(Eventually([&] {
        return LinesWith(Testing::Slurp(log), "another start of the game asked for this window") ==
               1;
    })) << Testing::Slurp(log);
    EXPECT_FALSE(fs::exists(home / Platform::GameLock::ShowRequestName)) << "taken once";

    // The running game plays on and quits as ever (SDL turns the signal into a quit).
    ::kill(game, SIGTERM);
    int status = 0;
    ASSERT_TRUE(Eventually([&] { return ::waitpid(game, &status, WNOHANG) == game; }));
    game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << Testing::Slurp(scratch / "first.txt");
    EXPECT_FALSE(Platform::FileLock::IsHeld(home / Platform::GameLock::FileName));
}

}  // namespace
}  // namespace Tarvic
