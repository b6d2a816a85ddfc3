// The game's command line: help and version, refused options, and the
// terminal game where no display can be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

// Runs the built game as a separate process with given arguments and checks its exit status,
// standard output lines and error text. The fixture readies a test environment before each test,
// and its Run puts the game's data under that environment's directory. The tests tell three
// results apart: 0 for an answered or played run, 2 for a refused option and 1 for a data
// directory that cannot be used.
class TarvicOptionsTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_GAME_PATH
        // Skipping in SetUp keeps the test body from running, so Run is not reached without a game
        // path.
        GTEST_SKIP() << "tarvic is not built";
#endif
    }

    Testing::ProgramRun Run(std::vector<std::string> arguments) {
        // The default goes in front, so a test's own --data-dir comes later on the command line.
        // The list is a copy, so the caller's arguments stay as they were.
        arguments.insert(arguments.begin(), {"--data-dir", (DataDir() / "game").string()});
        return Testing::RunProgram(Testing::GamePath(), arguments,
                                   Testing::ProgramOptions(DataDir() / "scratch"));
    }
};

TEST_F(TarvicOptionsTest, HelpAndVersionAnswerAndStop) {
    const auto help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    ASSERT_FALSE(help.lines.empty());
    // rfind with position 0 can match only at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(help.lines.front().rfind("usage: tarvic", 0), 0u) << help.Text();

    const auto version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    ASSERT_EQ(version.lines.size(), 1u) << version.Text();
    EXPECT_EQ(version.lines.front().rfind("tarvic ", 0), 0u);
}

TEST_F(TarvicOptionsTest, BadOptionsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> arguments;
        const char* reason;
    };
    // Run adds its own pair first, so the lone --data-dir in the last case ends the command line
    // and has no value.
    const Case cases[] = {
        {{"--fly"}, "unknown option --fly"},
        {{"--size", "10x10"}, "--size takes WxH"},
        {{"--size", "540"}, "--size takes WxH"},
        {{"--frames", "-1"}, "--frames takes a count"},
        {{"--screenshot"}, "--screenshot takes a file name"},
        {{"--text", "--screenshot", "x.png"}, "does not go with --text"},
        {{"--data-dir"}, "--data-dir takes a directory"},
    };
    for (const auto& c : cases) {
        const auto run = Run(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.front();
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_TRUE(run.lines.empty()) << "no game was started for " << c.arguments.front();
    }
}

// Nothing could be saved: the game says so in one line and does not start.
TEST_F(TarvicOptionsTest, AnUnusableDataDirectoryIsOneLineOnStandardErrorAndAFailure) {
    // A plain file stands where a directory is needed, both as the path itself and as the parent
    // of "below".
    Testing::Put(DataDir() / "plain", "a file");
    struct Case {
        std::string directory;
        const char* reason;
    };
    const Case cases[] = {
        {(DataDir() / "plain").string(), "it is not a directory"},
        {(DataDir() / "plain" / "below").string(), "cannot be created: Not a directory"},
        {"/proc/tarvic", "does not exist and cannot be created"},
        {"/proc", "no file can be created in it"},
    };
    for (const auto& c : cases) {
        const auto run = Run({"--text", "--data-dir", c.directory});
        EXPECT_EQ(run.status, 1) << c.directory;
        EXPECT_TRUE(run.lines.empty()) << run.Text();
        // The search from 7 skips the colon at index 6 of "tarvic: " and finds the one after the
        // directory. What follows is compared with itself, so this checks the opening and the
        // path, and the next check covers the reason.
        EXPECT_EQ(run.errors, "tarvic: cannot keep the game's files in " + c.directory + ": " +
                                  run.errors.substr(run.errors.find(": ", 7) + 2))
            << run.errors;
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
}

TEST_F(TarvicOptionsTest, WithoutADisplayTheGameSaysSoAndPlaysInTheTerminal) {
    // No display of any kind, and no driver asked for.
    const Testing::ScopedEnv x11("DISPLAY", std::nullopt);
    const Testing::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    const Testing::ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt);
    // A desktop's terminal has a runtime directory; a console or an ssh
    // login may have none, and then no library's own complaint comes first.
    const std::optional<std::string> runtimes[] = {DataDir().string(), std::nullopt};
    for (const auto& runtime : runtimes) {
        const Testing::ScopedEnv directory("XDG_RUNTIME_DIR", runtime);
        const auto run = Run({});
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors.rfind("tarvic: no display", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("playing in the terminal"), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_NE(run.Text().find("TECHNOLOGIES"), std::string::npos) << run.Text();
    }
}

}  // namespace
}  // namespace Tarvic
