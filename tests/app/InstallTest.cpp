// The installed game: `cmake --install` puts the programs, the assets, the
// menu entry and the icon under a prefix, and the installed programs play
// with the installed assets, also after the prefix is moved, while the
// build tree's programs keep to the source tree's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;

class InstallTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#if !defined(TARVIC_CLI_PATH) || !defined(TARVIC_CMAKE_COMMAND)
        GTEST_SKIP() << "tarvic-cli is not built";
#else
        scratch = DataDir() / "scratch";
        prefix = DataDir() / "prefix";
        const Testing::ProgramRun install = Testing::RunProgram(
            TARVIC_CMAKE_COMMAND, {"--install", TARVIC_BINARY_DIR, "--prefix", prefix.string()},
            Testing::ProgramOptions(scratch).MergingErrors());
        ASSERT_EQ(install.status, 0) << install.Text();
#endif
    }

    // The menu caption as the driver's screen shows it.
    std::string MenuOf(const fs::path& cli) {
        const auto script = DataDir() / "script.txt";
        std::ofstream(script) << "screen\n";
        const Testing::ProgramRun run = Testing::RunProgram(
            cli.string(), {"--clock", "2026-06-15T12:00:00", "--script", script.string()},
            Testing::ProgramOptions(scratch).MergingErrors());
        EXPECT_EQ(run.status, 0) << run.Text();
        for (const auto& line : run.lines) {
            if (line.find("BUILDINGS") != std::string::npos)
                return line;
        }
        ADD_FAILURE() << "no menu in\n" << run.Text();
        return "";
    }

    // Renames the technologies in the installed texts, so that a program
    // shows which assets it reads.
    void RenameInstalledTechnologies(const fs::path& root) {
        const auto file = root / "share/tarvic/assets/Localization/en_us.json";
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        std::string content = text.str();
        const std::string from = "\"value\": \"Technologies\"";
        ASSERT_NE(content.find(from), std::string::npos);
        for (auto at = content.find(from); at != std::string::npos; at = content.find(from, at))
            content.replace(at, from.size(), "\"value\": \"Lore\"");
        std::ofstream(file, std::ios::trunc) << content;
    }

    fs::path scratch;
    fs::path prefix;
};

TEST_F(InstallTest, PutsTheProgramsAssetsMenuEntryAndIconUnderThePrefix) {
    for (const char* file :
         {"bin/tarvic", "bin/tarvic-cli", "bin/tarvic-save",
          "share/applications/org.tarvic.tarvic.desktop",
          "share/icons/hicolor/scalable/apps/tarvic.svg",
          "share/tarvic/assets/Localization/en_us.json", "share/tarvic/assets/ui/style.json"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    // The menu starts the installed game whatever the PATH holds.
    const std::string entry =
        Testing::Slurp(prefix / "share/applications/org.tarvic.tarvic.desktop");
    const std::string program = (prefix / "bin/tarvic").string();
    EXPECT_NE(entry.find("\nExec=" + program + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nTryExec=" + program + "\n"), std::string::npos) << entry;
}

TEST_F(InstallTest, InstalledProgramsReadTheInstalledAssetsEvenAfterAMove) {
#ifdef TARVIC_CLI_PATH
    RenameInstalledTechnologies(prefix);
    EXPECT_NE(MenuOf(prefix / "bin/tarvic-cli").find("LORE"), std::string::npos);
    EXPECT_NE(MenuOf(TARVIC_CLI_PATH).find("TECHNOLOGIES"), std::string::npos)
        << "the build tree's driver keeps to the source tree";

    const fs::path moved = DataDir() / "moved";
    fs::rename(prefix, moved);
    EXPECT_NE(MenuOf(moved / "bin/tarvic-cli").find("LORE"), std::string::npos);
#endif
}

// The window is a program of its own, installed apart: the installed game
// finds it from its own place and hands a window run over to it.
TEST_F(InstallTest, TheInstalledGameHandsAWindowRunOverToTheInstalledWindowProgram) {
#ifndef TARVIC_WINDOW_PATH
    GTEST_SKIP() << "the window is not built";
#else
    EXPECT_TRUE(fs::exists(prefix / "libexec/tarvic/tarvic-window"));
    const fs::path moved = DataDir() / "moved";
    fs::rename(prefix, moved);
    const fs::path picture = scratch / "shot.png";
    const Testing::ProgramRun run =
        Testing::RunProgram((moved / "bin/tarvic").string(),
                            {"--data-dir", (DataDir() / "data").string(), "--notifications", "off",
                             "--screenshot", picture.string()},
                            Testing::ProgramOptions(scratch).MergingErrors());
    EXPECT_EQ(run.status, 0) << run.Text();
    EXPECT_GT(fs::exists(picture) ? fs::file_size(picture) : 0u, 1000u) << run.Text();
#endif
}

}  // namespace
}  // namespace Tarvic
