// The programs as a player or a script runs them: tarvic-save on good, damaged
// and refused files, and every program's --help.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/serialization/FileEnvelope.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;

// Every program the package installs, with what its own line says of it.
struct Program {
    const char* path;
    std::string name;
    const char* usage;                  // the first line of its --help
    std::vector<std::string> commands;  // what its manual names beside the options
};

const std::vector<Program>& Programs() {
    static const std::vector<Program> programs = {
        {Testing::GamePath(), "tarvic", "usage: tarvic [OPTIONS]", {}},
        {Testing::CliPath(), "tarvic-cli", "usage: tarvic-cli [OPTIONS]", {}},
        {Testing::SaveToolPath(),
         "tarvic-save",
         "usage: tarvic-save dump FILE",
         {"dump", "check", "export", "import"}},
#ifdef TARVIC_NOTIFY_PATH
        {TARVIC_NOTIFY_PATH, "tarvic-notify", "usage: tarvic-notify [OPTIONS]", {}},
#endif
    };
    return programs;
}

// Starts the built programs as separate processes and judges them by exit status, standard output
// and standard error. Run gives each process a scratch folder under the test's data directory,
// SaveTool narrows it to tarvic-save, and GameSave makes a real save by running the driver on a
// one-frame script. The save tests begin from that file and either read it as it is or write
// altered copies beside it. Expected statuses are 0 for success, 1 for a file that is refused and
// 2 for a wrong command line.
class ProgramsTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_SAVE_PATH
        GTEST_SKIP() << "the programs are not built";
#endif
    }

    Testing::ProgramRun Run(const char* program, const std::vector<std::string>& arguments) {
        // Standard error stays apart from the output here, because the tests check which of the
        // two a message went to.
        return Testing::RunProgram(program, arguments,
                                   Testing::ProgramOptions(DataDir() / "scratch"));
    }
    Testing::ProgramRun SaveTool(const std::vector<std::string>& arguments) {
        return Run(Testing::SaveToolPath(), arguments);
    }

    // A save the game wrote: a first launch of the driver.
    fs::path GameSave() {
        const fs::path game = DataDir() / "game";
        const fs::path script = DataDir() / "script.txt";
        Testing::Put(script, "frame\n");
        const auto run =
            Run(Testing::CliPath(), {"--data-dir", game.string(), "--script", script.string()});
        EXPECT_EQ(run.status, 0) << run.Text();
        return game / "game_model.dat";
    }
};

TEST_F(ProgramsTest, EveryProgramAnswersHelpWithItsUsage) {
    for (const Program& c : Programs()) {
        for (const char* option : {"--help", "-h"}) {
            const auto run = Run(c.path, {option});
            EXPECT_EQ(run.status, 0) << c.path << " " << option << ": " << run.errors;
            ASSERT_FALSE(run.lines.empty()) << c.path;
            EXPECT_EQ(run.lines.front().rfind(c.usage, 0), 0u) << run.lines.front();
            EXPECT_GT(run.lines.size(), 3u) << "the options are listed: " << c.path;
            EXPECT_EQ(run.errors, "") << c.path;
        }
    }
}

TEST_F(ProgramsTest, EachManualNamesEveryOptionItsProgramsHelpLists) {
    for (const Program& c : Programs()) {
        const std::string page = c.name + ".6";
        SCOPED_TRACE(page);
        // The page as groff reads it, with its escaped hyphens plain.
        std::string manual = Testing::Slurp(fs::path(TARVIC_SOURCE_DIR) / "docs/man" / page);
        manual = std::regex_replace(manual, std::regex(R"(\\-)"), "-");
        const auto help = Run(c.path, {"--help"});
        ASSERT_EQ(help.status, 0) << help.errors;
        std::vector<std::string> named = c.commands;
        const std::regex option("--[a-z][a-z-]*");
        const std::string text = help.Text();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
             it != std::sregex_iterator(); ++it)
            named.push_back(it->str());
        EXPECT_GT(named.size(), c.commands.size()) << text;
        for (const std::string& name : named)
            EXPECT_NE(manual.find(name), std::string::npos) << name << " is not in " << page;
    }
}

// The libraries a running program has mapped, one path a line.
std::string MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string libraries;
    for (std::string line; std::getline(maps, line);) {
        if (line.find(".so") != std::string::npos)
            libraries +=
                line.substr(line.find('/') == std::string::npos ? 0 : line.find('/')) + "\n";
    }
    return libraries;
}

// A program started with its standard input from a pipe, playing until its
// first save is on the disk: the libraries it then has mapped.
std::string LibrariesWhilePlaying(const std::vector<std::string>& command, const fs::path& data) {
    int input[2];
    if (::pipe(input) != 0)
        return "";
    const pid_t program = ::fork();
    if (program < 0)
        return "";
    if (program == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::close(input[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    // As long as a loaded machine needs to get to the first save, and no
    // longer than that; a program that ended on the way says so at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    bool ended = false;
    while (!fs::exists(data / "game_model.dat") && std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(program, &status, WNOHANG) == program) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(fs::exists(data / "game_model.dat"))
        << command[0] << (ended ? " ended before its first save" : " did not save in 2 min");
    const std::string libraries = ended ? std::string() : MappedLibraries(program);
    // Both end on "q" (the driver: an unknown command) or on the end of input.
    if (!ended) {
        EXPECT_EQ(::write(input[1], "q\n", 2), 2);
    }
    ::close(input[1]);
    if (!ended) {
        EXPECT_EQ(::waitpid(program, &status, 0), program);
    }
    EXPECT_TRUE(WIFEXITED(status)) << command[0];
    return libraries;
}

// The terminal game and the scripted driver (as they play, not only as
// linked) and the waiter hold no window library: neither SDL nor what it
// draws with, nor GLib. The driver loads its window module only at a
// screenshot.
TEST_F(ProgramsTest, TheTerminalGameTheDriverAndTheWaiterLoadNoWindowLibrary) {
    const fs::path text = DataDir() / "text";
    const fs::path cli = DataDir() / "cli";
    const struct {
        std::vector<std::string> command;
        fs::path data;
    } cases[] = {
        {{Testing::GamePath(), "--text", "--notifications", "off", "--data-dir", text.string()},
         text},
        {{Testing::CliPath(), "--data-dir", cli.string()}, cli},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command[0]);
        const std::string libraries = LibrariesWhilePlaying(c.command, c.data);
        ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
        for (const char* window : {"libSDL2", "libX11", "libfreetype", "libharfbuzz", "libglib-2.0",
                                   "libnotify", "libGL", "tarvic-screenshot"})
            EXPECT_EQ(libraries.find(window), std::string::npos) << window << " in\n" << libraries;
    }

    for (const char* program : {TARVIC_NOTIFY_PATH, Testing::CliPath()}) {
        const auto linked = Run("ldd", {program});
        EXPECT_EQ(linked.status, 0);
        EXPECT_EQ(linked.Text().find("libSDL2"), std::string::npos) << program << linked.Text();
    }
}

TEST_F(ProgramsTest, TheSaveToolReadsWhatTheGameWrote) {
    const fs::path save = GameSave();
    const auto check = SaveTool({"check", save.string()});
    EXPECT_EQ(check.status, 0) << check.errors;
    ASSERT_EQ(check.lines.size(), 1u) << check.Text();
    // The whole line is compared, so a change to the number of technologies, buildings or
    // activities in a new world has to be followed here.
    EXPECT_EQ(check.lines[0], save.string() +
                                  ": the game would load it: model version 1, 30 technologies, 12 "
                                  "buildings, 6 activities, 0 active events, population 1");

    const auto dump = SaveTool({"dump", save.string()});
    EXPECT_EQ(dump.status, 0) << dump.errors;
    // With exceptions turned off, bad JSON gives a discarded value, and the next line can then
    // show the start of the output.
    const auto json = nlohmann::json::parse(dump.Text(), nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << dump.Text().substr(0, 400);
    EXPECT_EQ(json["format"], 1);
    EXPECT_EQ(json["objects"][0]["class"], "GameModel");
    EXPECT_EQ(json["objects"][0]["fields"]["version"], 1);
}

// Whatever the game would refuse, check refuses with the reason and status 1,
// and dump prints nothing but the reason on standard error.
TEST_F(ProgramsTest, TheSaveToolRefusesDamagedFilesWithTheirReason) {
    const std::string good = Testing::Slurp(GameSave());
    // Ensures that half of the file is still 50 bytes or more, so the truncated case differs from
    // the empty one.
    ASSERT_GT(good.size(), 100u);
    std::string flipped = good;
    // Turns over one bit of the middle byte, for example 0x41 to 0x51. The length stays the same,
    // so the damage cannot be taken for truncation.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each kind of damage has its own reason, so one check answering for another fails the test.
    const Case cases[] = {
        {"text", "not a save file", "not a save of this game"},
        {"empty", "", "the file is empty"},
        {"truncated", good.substr(0, good.size() / 2), "truncated"},
        {"flipped", flipped, "checksum does not match"},
        {"longer", good + "x", "after its end"},
    };
    for (const Case& c : cases) {
        const fs::path file = DataDir() / c.name;
        Testing::Put(file, c.bytes);
        const auto check = SaveTool({"check", file.string()});
        EXPECT_EQ(check.status, 1) << c.name;
        ASSERT_EQ(check.lines.size(), 1u) << c.name << ": " << check.Text();
        EXPECT_EQ(check.lines[0].rfind(file.string() + ": the game would not load it: ", 0), 0u)
            << check.lines[0];
        EXPECT_NE(check.lines[0].find(c.reason), std::string::npos) << check.lines[0];

        const auto dump = SaveTool({"dump", file.string()});
        EXPECT_EQ(dump.status, 1) << c.name;
        // A script that reads dump's output must not receive half a document from a refused file.
        EXPECT_TRUE(dump.lines.empty()) << c.name;
        EXPECT_NE(dump.errors.find(c.reason), std::string::npos) << dump.errors;
    }
    const fs::path missing = DataDir() / "missing.dat";
    // A file that is not there counts as a refused file with status 1, not as a wrong command
    // line, which gives 2.
    EXPECT_EQ(SaveTool({"check", missing.string()}).status, 1);
    const auto dump = SaveTool({"dump", missing.string()});
    EXPECT_EQ(dump.status, 1);
    EXPECT_NE(dump.errors.find("No such file"), std::string::npos) << dump.errors;
}

// Links planted in the data directory lead nothing outside it: appends are
// refused, whole-file writes replace the link itself.
TEST_F(ProgramsTest, LinksPlantedInTheDataDirectoryLeadNoWriteOutsideIt) {
    const fs::path game = DataDir() / "game";
    const fs::path outside = DataDir() / "outside";
    // The folder and its links must exist before the driver starts, so that its very first writes
    // already meet them.
    fs::create_directories(game);
    fs::create_directories(outside);
    const char* files[] = {"tarvic.log", "analytics.jsonl", "settings.json", "notifications.json",
                           "game_model.dat"};
    for (const char* name : files) {
        Testing::Put(outside / name, "not the game's\n");
        fs::create_symlink(outside / name, game / name);
    }
    const fs::path script = DataDir() / "script.txt";
    // The research and the six seconds of waiting give the driver something to record and save; a
    // single frame would exercise less of its writing.
    Testing::Put(script, "frame\ndo research gathering\nwait 6s\nframe\n");
    const auto run =
        Run(Testing::CliPath(), {"--data-dir", game.string(), "--script", script.string()});
    // Meeting the links must not end the run either: the driver still finishes its script with
    // status 0.
    EXPECT_EQ(run.status, 0) << run.Text();
    // Reads the outside files by their own paths, because a link in the game's folder may have
    // been replaced by a regular file by now.
    for (const char* name : files)
        EXPECT_EQ(Testing::Slurp(outside / name), "not the game's\n") << name;
}

// A save of a newer build is no damaged file: check says which it is.
TEST_F(ProgramsTest, TheSaveToolSaysASaveComesFromANewerBuild) {
    const std::string good = Testing::Slurp(GameSave());
    const fs::path newer = DataDir() / "newer.dat";
    // The old header is cut off and the unchanged body sealed again with 2 as its version. Without
    // the cut, the body would begin with a second header.
    Testing::Put(newer, Platform::Serialization::FileEnvelope::Seal(
                            good.substr(Platform::Serialization::HeaderSize), 2));
    const auto check = SaveTool({"check", newer.string()});
    EXPECT_EQ(check.status, 1);
    ASSERT_EQ(check.lines.size(), 1u) << check.Text();
    EXPECT_NE(check.lines[0].find("the game would not load it: it was written by a newer "
                                  "version of the game"),
              std::string::npos)
        << check.lines[0];
}

// One version everywhere: the settings pop-up, every program's --version,
// and what the package and its manuals say.
TEST_F(ProgramsTest, EveryProgramTellsTheVersionTheSettingsShow) {
    const fs::path script = DataDir() / "settings.txt";
    Testing::Put(script,
                 "tap NextButton\ntap NextButton\ntap NextButton\ntap NextButton\n"
                 "tap SettingsButton\nscreen\n");
    const auto screen = Run(Testing::CliPath(), {"--script", script.string()});
    ASSERT_EQ(screen.status, 0) << screen.Text();
    std::smatch match;
    const std::string shown = screen.Text();
    ASSERT_TRUE(std::regex_search(shown, match, std::regex("\nVersion ([0-9][0-9.]*)\n"))) << shown;
    const std::string version = match[1];

    for (const Program& c : Programs()) {
        const auto run = Run(c.path, {"--version"});
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.errors;
        EXPECT_EQ(run.Text(), c.name + " " + version + "\n") << c.name;
    }
    const fs::path source(TARVIC_SOURCE_DIR);
    EXPECT_EQ(Testing::Slurp(source / "docs/debian/changelog").rfind("tarvic (" + version + ")", 0),
              0u)
        << "the package's newest entry";
    EXPECT_NE(Testing::Slurp(source / "assets/desktop/org.tarvic.tarvic.metainfo.xml")
                  .find("<release version=\"" + version + "\""),
              std::string::npos);
    for (const char* page : {"tarvic.6", "tarvic-cli.6", "tarvic-save.6", "tarvic-notify.6"})
        EXPECT_NE(Testing::Slurp(source / "docs/man" / page).find("\"Tarvic " + version + "\""),
                  std::string::npos)
            << page;
}

// An export file is no save: check checks it as an import would, in both of
// its forms, and says why a damaged one would be refused.
TEST_F(ProgramsTest, TheSaveToolChecksAnExportAsAnExport) {
    GameSave();
    const fs::path exported = DataDir() / "carried.tarvic";
    const auto made =
        SaveTool({"--data-dir", (DataDir() / "game").string(), "export", exported.string()});
    ASSERT_EQ(made.status, 0) << made.Text() << made.errors;
    const std::string bytes = Testing::Slurp(exported);
    const fs::path text = DataDir() / "carried.txt";
    Testing::Put(text, Platform::Base64::Encode(bytes) + "\n");
    std::string flipped = bytes;
    flipped[bytes.size() - 10] = static_cast<char>(flipped[bytes.size() - 10] ^ 0x10);
    const fs::path damaged = DataDir() / "damaged.tarvic";
    Testing::Put(damaged, flipped);

    for (const fs::path& file : {exported, text}) {
        const auto check = SaveTool({"check", file.string()});
        EXPECT_EQ(check.status, 0) << check.Text();
        ASSERT_EQ(check.lines.size(), 1u) << check.Text();
        EXPECT_EQ(check.lines[0].rfind(file.string() + ": an export file the game would import: "
                                                       "exported ",
                                       0),
                  0u)
            << check.lines[0];
        EXPECT_NE(check.lines[0].find("population 1"), std::string::npos) << check.lines[0];
    }
    const auto check = SaveTool({"check", damaged.string()});
    EXPECT_EQ(check.status, 1);
    ASSERT_EQ(check.lines.size(), 1u) << check.Text();
    EXPECT_EQ(
        check.lines[0].rfind(damaged.string() + ": an export file the game would refuse: ", 0), 0u)
        << check.lines[0];
    EXPECT_EQ(check.lines[0].find("magic"), std::string::npos) << check.lines[0];
}

TEST_F(ProgramsTest, TheSaveToolRefusesABadCommandLine) {
    const std::vector<std::vector<std::string>> lines = {
        {}, {"check"}, {"fix", "file"}, {"check", "a", "b"}, {"--verbose"}, {"dump", "--text"}};
    for (const auto& arguments : lines) {
        const auto run = SaveTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments.size();
        EXPECT_TRUE(run.lines.empty());
        EXPECT_EQ(run.errors.rfind("tarvic-save: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("\ntry tarvic-save --help\n"), std::string::npos) << run.errors;
    }
}

// One reader for every program's line: the same complaint in the same words.
TEST_F(ProgramsTest, EveryProgramWordsABadOptionTheSameWay) {
    for (const Program& c : Programs()) {
        const std::string& name = c.name;
        const auto unknown = Run(c.path, {"--fly"});
        EXPECT_EQ(unknown.status, 2) << name;
        EXPECT_EQ(unknown.errors, name + ": unknown option --fly\ntry " + name + " --help\n");
        const auto missing = Run(c.path, {"--data-dir"});
        EXPECT_EQ(missing.status, 2) << name;
        EXPECT_EQ(missing.errors,
                  name + ": --data-dir takes a directory\ntry " + name + " --help\n");
    }
}

// The settings are read once the log file is attached: what the read finds
// reaches tarvic.log, and one odd value costs its key alone.
TEST_F(ProgramsTest, AnOddSettingReachesTheLogFileAndTheOtherSettingsStay) {
    const fs::path game = DataDir() / "game";
    fs::create_directories(game);
    Testing::Put(
        game / "settings.json",
        R"({"Locale":"en_us","xx":3.7,"tutorial_finished":1,"menu_buttons_new_buildings":1})");
    const fs::path script = DataDir() / "script.txt";
    Testing::Put(script, "settings\n");
    const auto run =
        Run(Testing::CliPath(), {"--data-dir", game.string(), "--script", script.string()});
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;
    ASSERT_EQ(run.lines.size(), 1u) << run.Text();
    const auto settings = nlohmann::json::parse(run.lines[0]);
    EXPECT_EQ(settings.value("tutorial_finished", 0), 1);
    EXPECT_EQ(settings.value("menu_buttons_new_buildings", 0), 1);
    EXPECT_FALSE(settings.contains("xx"));
    EXPECT_NE(Testing::Slurp(game / "tarvic.log")
                  .find("error: settings: ignoring \"xx\" in " + (game / "settings.json").string()),
              std::string::npos)
        << Testing::Slurp(game / "tarvic.log");
}

}  // namespace
}  // namespace Tarvic
