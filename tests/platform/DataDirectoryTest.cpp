/*
 * Checks how the data and documents folders are chosen from an explicit path, the environment and
 * the user's folder settings, and how unusable folders are reported. The folders the tests set up
 * lie under the fixture's DataDir(), and ScopedEnv points HOME and the XDG variables there.
 * ResolveDataDirectory hands back its choice even when it cannot create it and leaves the failure
 * to the log, while DataDirectoryProblem returns the reason as text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/DataDirectory.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;

using DataDirectoryTest = Testing::TestEnvironment;

TEST_F(DataDirectoryTest, ChoosesAndCreatesTheDirectory) {
    const fs::path home = DataDir() / "home";
    const fs::path xdg = DataDir() / "xdg";
    Testing::ScopedEnv homeVariable("HOME", home.string());
    struct Case {
        std::optional<std::string> xdgDataHome;
        std::optional<fs::path> override;
        fs::path expected;
    };
    // The override wins over XDG_DATA_HOME, which wins over HOME. In the last row both are given
    // and the override is taken as it stands, with no "tarvic" added.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, home / ".local/share/tarvic"},
        {xdg.string(), std::nullopt, xdg / "tarvic"},
        // Relative and empty values do not count.
        {"relative/dir", std::nullopt, home / ".local/share/tarvic"},
        {"", std::nullopt, home / ".local/share/tarvic"},
        {xdg.string(), DataDir() / "chosen" / "deep", DataDir() / "chosen" / "deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        Testing::ScopedEnv xdgVariable("XDG_DATA_HOME", c.xdgDataHome);
        const fs::path directory = ResolveDataDirectory(c.override);
        EXPECT_EQ(directory, c.expected);
        EXPECT_TRUE(fs::is_directory(directory));
        // A second call finds it in place.
        EXPECT_EQ(ResolveDataDirectory(c.override), c.expected);
    }
    // Passing over a relative or empty value is not worth a log line either.
    EXPECT_TRUE(LogLines().Lines().empty());
}

TEST_F(DataDirectoryTest, UncreatableDirectoryIsLogged) {
    // A regular file as the parent makes the creation fail whoever runs the test; permission bits
    // would not stop root.
    std::ofstream(DataDir() / "plain") << "file";
    const fs::path inside = DataDir() / "plain" / "tarvic";
    // The path comes back unchanged despite the failure, so a caller learns of it from the log
    // alone.
    EXPECT_EQ(ResolveDataDirectory(inside), inside);
    ASSERT_EQ(LogLines().Lines().size(), 1u);
    EXPECT_EQ(LogLines().Lines()[0].level, LogLevel::Error);
}

TEST_F(DataDirectoryTest, AProblemIsNamedWhenNoFileCanBeKeptThere) {
    std::ofstream(DataDir() / "plain") << "file";
    struct Case {
        fs::path directory;
        const char* problem;  // a part of it; "" for none
    };
    const Case cases[] = {
        {DataDir(), ""},
        {DataDir() / "plain", "not a directory"},
        {DataDir() / "plain" / "tarvic", "cannot be created: Not a directory"},
        {DataDir() / "new" / "deep", ""},  // created
        {"/proc/tarvic", "does not exist and cannot be created"},
        // Not even root may create a file here.
        {"/proc", "no file can be created in it"},
    };
    for (const Case& c : cases) {
        const std::string problem = DataDirectoryProblem(c.directory);
        // Needs its own branch: find("") matches at position 0 of any text, so an unexpected
        // problem would pass unnoticed.
        if (*c.problem == '\0')
            EXPECT_EQ(problem, "") << c.directory;
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.directory << ": " << problem;
    }
    // The probe leaves nothing behind.
    for (const auto& entry : fs::directory_iterator(DataDir()))
        EXPECT_TRUE(entry.path().filename() == "plain" || entry.path().filename() == "new")
            << entry.path();
}

TEST_F(DataDirectoryTest, TheDocumentsFolderFollowsTheUsersFolderSettings) {
    const fs::path home = DataDir() / "home";
    const fs::path config = DataDir() / "config";
    // Has to exist first, because ofstream creates the file but not its folder.
    fs::create_directories(config);
    Testing::ScopedEnv homeVariable("HOME", home.string());
    Testing::ScopedEnv configVariable("XDG_CONFIG_HOME", config.string());
    struct Case {
        std::optional<std::string> own;   // XDG_DOCUMENTS_DIR
        std::optional<std::string> line;  // its line in user-dirs.dirs
        fs::path expected;
    };
    // The variable beats the line in the file, and Documents under the home folder is the
    // fallback. $HOME in a line is replaced by the home path, so "$HOME/Papers" gives home /
    // "Papers".
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, home / "Documents"},
        {std::nullopt, R"(XDG_DOCUMENTS_DIR="$HOME/Papers")", home / "Papers"},
        {std::nullopt, "XDG_DOCUMENTS_DIR=\"" + (DataDir() / "elsewhere").string() + "\"",
         DataDir() / "elsewhere"},
        // The home folder itself and relative paths are no documents folder.
        {std::nullopt, R"(XDG_DOCUMENTS_DIR="$HOME/")", home / "Documents"},
        {std::nullopt, R"(XDG_DOCUMENTS_DIR="Papers")", home / "Documents"},
        {(DataDir() / "own").string(), R"(XDG_DOCUMENTS_DIR="$HOME/Papers")", DataDir() / "own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        Testing::ScopedEnv own("XDG_DOCUMENTS_DIR", c.own);
        // Opening truncates the file, so no line of an earlier row remains, and the temporary
        // stream closes at the end of the statement, before DocumentsDirectory reads it. The
        // desktop line must be skipped.
        std::ofstream(config / "user-dirs.dirs")
            << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
            << c.line.value_or("") << "\n";
        EXPECT_EQ(DocumentsDirectory(), c.expected);
        // The test creates none of these folders itself, so DocumentsDirectory must have done it.
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

}  // namespace
}  // namespace Tarvic::Platform
