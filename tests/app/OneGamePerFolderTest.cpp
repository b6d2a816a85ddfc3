// One game per data directory, through the built programs: while a game
// plays on a folder, every other program that would write a game there
// refuses with one line, and touches none of the running game's files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileLock.h"
#include "platform/GameLock.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using Testing::Eventually;
using namespace std::chrono_literals;

class OneGamePerFolderTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_GAME_PATH
        GTEST_SKIP() << "the programs are not built";
#endif
        home = DataDir() / "home";
        scratch = DataDir() / "scratch";
        fs::create_directories(scratch);
    }

    void TearDown() override {
        if (game > 0) {
            ::kill(game, SIGKILL);
            ::waitpid(game, nullptr, 0);
        }
        TestEnvironment::TearDown();
    }

    // The first game, in the terminal, reading the player's keys from a pipe.
    void StartGame() {
        const fs::path pipe = scratch / "keys";
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        screen = scratch / "screen.txt";
        game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            const std::string command = "exec " + Testing::ShellQuote(Testing::GamePath()) +
                                        " --text --notifications off --data-dir " +
                                        Testing::ShellQuote(home.string()) + " < " +
                                        Testing::ShellQuote(pipe.string()) + " > " +
                                        Testing::ShellQuote(screen.string()) + " 2>&1";
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        keys.open(pipe);
        ASSERT_TRUE(Eventually([&] {
            return Testing::Slurp(screen).find("Population") != std::string::npos &&
                   Platform::FileLock::IsHeld(home / Platform::GameLock::FileName) &&
                   fs::exists(home / "game_model.dat");
        })) << Testing::Slurp(screen);
    }

    int QuitGame() {
        keys << "q" << std::endl;
        keys.close();
        int status = 0;
        EXPECT_TRUE(Eventually([&] { return ::waitpid(game, &status, WNOHANG) == game; }));
        game = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Testing::ProgramRun Run(const char* program, const std::vector<std::string>& arguments) {
        return Testing::RunProgram(program, arguments, Testing::ProgramOptions(scratch));
    }

    fs::path home;
    fs::path scratch;
    fs::path screen;
    pid_t game = -1;
    std::ofstream keys;
};

TEST_F(OneGamePerFolderTest, EveryProgramThatWritesAGameIsRefusedWhileOneRuns) {
    StartGame();
    // An export only reads: it works beside the running game, and gives the
    // import below a file.
    const fs::path exported = scratch / "game.tarvic";
    const auto exportRun =
        Run(Testing::SaveToolPath(), {"--data-dir", home.string(), "export", exported.string()});
    ASSERT_EQ(exportRun.status, 0) << exportRun.Text() << exportRun.errors;

    // As if the running game were in the middle of a write.
    const fs::path inFlight = home / "game_model.dat.tmp-Ab12Cd";
    Testing::Put(inFlight, "half of the running game's save");
    const fs::path script = scratch / "script.txt";
    Testing::Put(script, "do add wood 5000\nwait 1m\n");

    struct Case {
        const char* name;
        const char* program;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"a second game in the terminal",
         Testing::GamePath(),
         {"--text", "--data-dir", home.string()}},
        {"a second game asking for a window", Testing::GamePath(), {"--data-dir", home.string()}},
        {"the scripted driver",
         Testing::CliPath(),
         {"--data-dir", home.string(), "--script", script.string()}},
        {"an import",
         Testing::SaveToolPath(),
         {"--data-dir", home.string(), "import", exported.string()}},
    };
    const std::string refusal = "Tarvic is already running on " + home.string() + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto save = Testing::Slurp(home / "game_model.dat");
        const auto run = Run(c.program, c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors, refusal);
        EXPECT_TRUE(run.lines.empty()) << run.Text();
        EXPECT_TRUE(fs::exists(inFlight)) << "the running game's write was swept away";
    }
    EXPECT_EQ(QuitGame(), 0) << Testing::Slurp(screen);

    // Given back at the end: the next program plays, and sweeps what a write
    // cut short left.
    Testing::Put(script, "frame\n");
    const auto after =
        Run(Testing::CliPath(), {"--data-dir", home.string(), "--script", script.string()});
    EXPECT_EQ(after.status, 0) << after.Text() << after.errors;
    EXPECT_FALSE(fs::exists(inFlight));
}

}  // namespace
}  // namespace Tarvic
