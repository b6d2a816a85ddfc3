// The save reaches the disk durably, as the system sees it: the built driver
// runs under strace, and on whatever thread writes the save the calls come in
// this order: the temporary file written, fsync of it, rename over the save,
// fsync of the directory. A test of the code's own steps cannot see a call
// that is missing; this one can.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;

bool HaveStrace() {
    return std::system("strace -V > /dev/null 2>&1") == 0;
}

// One thread's calls on the save, checked in order; `problems` says what broke.
struct SaveOrder {
    std::string save;       // the save file's path
    std::string directory;  // its directory
    int saves = 0;          // complete saves seen
    std::vector<std::string> problems;

    void Check(const std::vector<std::string>& lines) {
        const std::string temporaryPrefix = save + ".tmp-";
        const std::regex fdCall(R"re(^(write|fsync|fdatasync)\(\d+<([^>]*)>)re");
        const std::regex renamed(
            R"re(^rename(?:at2?)?\(.*?"([^"]*)", .*"([^"]*)"(?:, \w+)?\) = 0)re");
        const std::regex created(R"re(^open(?:at)?\(.*?"([^"]*)", [^)]*O_CREAT)re");
        std::string temporary;
        bool written = false;
        bool synced = false;
        bool directoryPending = false;
        for (const std::string& line : lines) {
            std::smatch match;
            if (std::regex_search(line, match, created) &&
                match[1].str().rfind(temporaryPrefix, 0) == 0) {
                if (directoryPending)
                    problems.push_back("a new save began before the directory was synced: " + line);
                temporary = match[1];
                written = synced = false;
            } else if (std::regex_search(line, match, fdCall)) {
                const std::string call = match[1];
                const std::string path = match[2];
                if (!temporary.empty() && path == temporary) {
                    if (call == "write") {
                        written = true;
                        synced = false;
                    } else {
                        synced = written;
                    }
                } else if (path == directory && call != "write" && directoryPending) {
                    directoryPending = false;
                    ++saves;
                }
            } else if (std::regex_search(line, match, renamed) && match[2] == save) {
                if (match[1] != temporary)
                    problems.push_back("renamed over the save from an unknown file: " + line);
                else if (!written)
                    problems.push_back("renamed over the save before writing it: " + line);
                else if (!synced)
                    problems.push_back("renamed over the save before an fsync of it: " + line);
                temporary.clear();
                directoryPending = true;
            }
        }
        if (directoryPending)
            problems.push_back("the directory was not synced after the last rename over the save");
    }
};

TEST(SaveSystemCallsTest, EverySaveIsWrittenSyncedRenamedAndItsDirectorySynced) {
    if (!HaveStrace())
        GTEST_FAIL() << "strace is not installed (scripts/setup installs it)";
    const fs::path scratch = Platform::Device::MakeTemporaryDirectory("tarvic-strace");
    ASSERT_FALSE(scratch.empty());
    const fs::path root = fs::canonical(scratch);
    const fs::path data = root / "data";
    const fs::path script = root / "script.txt";
    // The start's saves, a research, and the five-second save three times
    // (the quit finds nothing new to save).
    Testing::Put(
        script,
        "frame\ndo research gathering\nwait 6s\nframe 30\nwait 6s\nframe\nwait 6s\nframe\n");
    const std::string trace = (root / "trace").string();
    // The leak checker cannot run under a tracer; the other runs of the
    // driver check for leaks.
    const auto run = Testing::RunProgram(
        "env",
        {"ASAN_OPTIONS=detect_leaks=0", "strace", "-ff", "-y", "-s", "16", "-e",
         "trace=openat,open,creat,write,fsync,fdatasync,rename,renameat,renameat2", "-o", trace,
         Testing::CliPath(), "--data-dir", data.string(), "--script", script.string()},
        Testing::ProgramOptions(root / "scratch"));
    ASSERT_EQ(run.status, 0) << run.Text() << run.errors;

    // One file per thread: the order holds within the thread that saves.
    int saves = 0;
    int threads = 0;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().filename().string().rfind("trace.", 0) != 0)
            continue;
        ++threads;
        std::vector<std::string> lines;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        SaveOrder order;
        order.save = (data / "game_model.dat").string();
        order.directory = data.string();
        order.Check(lines);
        for (const auto& problem : order.problems)
            ADD_FAILURE() << entry.path().filename() << ": " << problem;
        saves += order.saves;
    }
    EXPECT_GE(threads, 1);
    // One at the start (which asks three times: the migration, two
    // refreshes), and three periodic saves.
    EXPECT_GE(saves, 4);
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace Tarvic
