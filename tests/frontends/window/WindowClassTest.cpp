// The game's window on a real X server (Xvfb): its class is the one its
// desktop entry names, so desktops group the window with the entry and icon.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/frontends/window/XDisplay.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The value of `key` in the desktop entry.
std::string EntryValue(const std::string& key) {
    const std::string entry =
        Testing::Slurp(fs::path(TARVIC_SOURCE_DIR) / "assets/desktop/org.tarvic.tarvic.desktop");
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
    Testing::XDisplay x;
    ASSERT_NO_FATAL_FAILURE(x.Start("800x1000", false, scratch));
    const std::string display = x.Name();
    Testing::Child game;
    ASSERT_NO_FATAL_FAILURE(
        x.Launch(game, TARVIC_GAME_PATH,
                 {"--data-dir", (DataDir() / "data").string(), "--notifications", "off"},
                 scratch / "game.txt"));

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
    ASSERT_EQ(wanted, "org.tarvic.tarvic") << "the entry's own name";
    EXPECT_EQ(found, "WM_CLASS(STRING) = \"" + wanted + "\", \"" + wanted + "\"");
    // The entry starts the game (its path is filled in at install).
    EXPECT_EQ(EntryValue("Exec"), "tarvic");
#endif
}

}  // namespace
}  // namespace Tarvic
