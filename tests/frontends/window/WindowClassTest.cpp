// The game's window on a real X server (Xvfb): its class is the one its
// desktop entry names, so desktops group the window with the entry and icon.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A process of ours, ended (and reaped) with the test.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            for (int attempt = 0; attempt < 100; ++attempt) {
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    return;
                std::this_thread::sleep_for(20ms);
            }
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
};

// The value of `key` in the desktop entry.
std::string EntryValue(const std::string& key) {
    const std::string entry =
        Testing::Slurp(fs::path(TARVIC_SOURCE_DIR) / "assets/desktop/tarvic.desktop");
    const auto at = entry.find("\n" + key + "=");
    if (at == std::string::npos)
        return "";
    const auto start = at + key.size() + 2;
    return entry.substr(start, entry.find('\n', start) - start);
}

class WindowClassTest : public Testing::TestEnvironment {};

TEST_F(WindowClassTest, TheWindowsClassIsTheDesktopEntrys) {
#ifndef TARVIC_GAME_PATH
    GTEST_SKIP() << "the game is not built";
#else
    const fs::path scratch = DataDir() / "scratch";
    fs::create_directories(scratch);
    // Xvfb picks a free display and writes its number to a pipe.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    Child server;
    server.pid = ::fork();
    ASSERT_GE(server.pid, 0);
    if (server.pid == 0) {
        ::close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        std::freopen("/dev/null", "w", stderr);
        ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen",
                "0", "800x1000x24", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string number;
    char c;
    while (::read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(pipeEnds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start (package xvfb)";
    const std::string display = ":" + number;

    Child game;
    game.pid = ::fork();
    ASSERT_GE(game.pid, 0);
    if (game.pid == 0) {
        ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_VIDEO_X11_WMCLASS");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        std::freopen("/dev/null", "r", stdin);
        std::freopen((scratch / "game.txt").c_str(), "w", stdout);
        std::freopen((scratch / "game.txt").c_str(), "a", stderr);
        ::execl(TARVIC_GAME_PATH, TARVIC_GAME_PATH, "--data-dir", (DataDir() / "data").c_str(),
                "--notifications", "off", static_cast<char*>(nullptr));
        ::_exit(127);
    }

    // xprop names the class of the window titled Tarvic once it is mapped; a
    // sanitized game on a busy machine may take many seconds to get there.
    std::string found;
    const auto deadline = std::chrono::steady_clock::now() + 90s;
    while (found.empty() && std::chrono::steady_clock::now() < deadline) {
        const Testing::ProgramRun run = Testing::RunProgram(
            "/usr/bin/env", {"DISPLAY=" + display, "xprop", "-name", "Tarvic", "WM_CLASS"},
            Testing::ProgramOptions(scratch).MergingErrors());
        if (run.status == 0 && !run.lines.empty() &&
            run.lines[0].find("WM_CLASS") != std::string::npos)
            found = run.lines[0];
        else
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(found.empty()) << "no window:\n" << Testing::Slurp(scratch / "game.txt");
    const std::string wanted = EntryValue("StartupWMClass");
    ASSERT_EQ(wanted, "tarvic");
    EXPECT_EQ(found, "WM_CLASS(STRING) = \"" + wanted + "\", \"" + wanted + "\"");
    // The entry starts the game, by the name the window's class carries.
    EXPECT_EQ(EntryValue("Exec"), "tarvic");
#endif
}

}  // namespace
}  // namespace Tarvic
