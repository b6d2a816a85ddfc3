#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;

using Testing::Put;
using Testing::Slurp;

// Lists one level and does not descend. A set makes comparisons independent of the order in which
// the directory is read.
std::set<std::string> Names(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

class FilesTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        directory_ = DataDir() / "files";
        fs::create_directory(directory_);
        // This is just a path; no file is created here, so a test starts from the not-yet-written
        // state.
        target_ = directory_ / "game_model.dat";
    }
    void TearDown() override {
        // An injector can hold references to a test's locals, as the step recorder does; left
        // installed, it would let a later write reach objects that are gone.
        Files::SetFaultInjector(nullptr);
        TestEnvironment::TearDown();
    }
    fs::path directory_;
    fs::path target_;
};

TEST_F(FilesTest, WritesNewAndReplacesOldLeavingNoTemporaryFiles) {
    std::string error;
    ASSERT_TRUE(Files::WriteAtomically(target_, "first", &error)) << error;
    EXPECT_EQ(Slurp(target_), "first");
    // Larger than one write() may take, with bytes text streams would mangle.
    std::string big(5 * 1024 * 1024, 'x');
    // A NUL and a newline inside the data catch code that stops at a terminator or translates line
    // ends.
    big[7] = '\0';
    big[8] = '\n';
    ASSERT_TRUE(Files::WriteAtomically(target_, big, &error)) << error;
    EXPECT_EQ(Slurp(target_), big);
    ASSERT_TRUE(Files::WriteAtomically(target_, "", &error)) << error;
    EXPECT_EQ(Slurp(target_), "");
    EXPECT_EQ(Names(directory_), std::set<std::string>{"game_model.dat"});
}

TEST_F(FilesTest, StepsRunInOrderForTheTarget) {
    std::vector<Files::WriteStep> steps;
    // Returning false lets the step go ahead, so this injector just records. It is given the final
    // target path, not the temporary file's.
    Files::SetFaultInjector([&](Files::WriteStep step, const fs::path& target) {
        EXPECT_EQ(target, target_);
        steps.push_back(step);
        return false;
    });
    ASSERT_TRUE(Files::WriteAtomically(target_, "data"));
    using S = Files::WriteStep;
    EXPECT_EQ(steps,
              (std::vector<S>{S::Open, S::Write, S::Sync, S::Close, S::Rename, S::SyncDirectory}));
}

TEST_F(FilesTest, AFailedStepKeepsTheOldFileAndRemovesTheTemporaryOne) {
    using S = Files::WriteStep;
    for (const S failing : {S::Open, S::Write, S::Sync, S::Close, S::Rename, S::SyncDirectory}) {
        SCOPED_TRACE(static_cast<int>(failing));
        // From the second round on, the previous injector is still installed and could make this
        // preparing write fail.
        Files::SetFaultInjector(nullptr);
        ASSERT_TRUE(Files::WriteAtomically(target_, "old"));
        Files::SetFaultInjector([failing](S step, const fs::path&) { return step == failing; });

        std::string error;
        // Failure is reported even for SyncDirectory, which comes after the rename, so a false
        // result does not prove that the old content is still there.
        EXPECT_FALSE(Files::WriteAtomically(target_, "new", &error));
        EXPECT_NE(error.find(target_.string()), std::string::npos) << error;
        EXPECT_EQ(Names(directory_), std::set<std::string>{"game_model.dat"});
        // Once renamed the new content is in place; only its durability is in doubt.
        EXPECT_EQ(Slurp(target_), failing == S::SyncDirectory ? "new" : "old");
    }
}

// A disk that takes part of a write and then refuses the rest (here a file
// size limit: the kernel writes what fits and then fails with EFBIG). The part
// written is no whole file: the old one stays.
TEST_F(FilesTest, AWriteCutShortByTheDiskKeepsTheOldFile) {
    ASSERT_TRUE(Files::WriteAtomically(target_, "old"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        std::string error;
        const bool written = Files::WriteAtomically(target_, std::string(1000, 'n'), &error);
        ::_exit(written ? 1 : error.find("File too large") != std::string::npos ? 0 : 2);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: the part written was taken for the whole; 2: no reason";
    EXPECT_EQ(Slurp(target_), "old");
    EXPECT_EQ(Names(directory_), std::set<std::string>{"game_model.dat"});
}

TEST_F(FilesTest, RealFailuresAreReported) {
    std::string error;
    EXPECT_FALSE(Files::WriteAtomically(directory_ / "missing" / "file", "x", &error));
    EXPECT_FALSE(error.empty());

    // A directory in the way of the target: the rename fails, nothing is left.
    fs::create_directory(target_);
    error.clear();
    EXPECT_FALSE(Files::WriteAtomically(target_, "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Names(directory_), std::set<std::string>{"game_model.dat"});
    EXPECT_TRUE(fs::is_directory(target_));

    // Neither path ends in a file name: the first is empty, the second is the folder with a
    // trailing separator.
    EXPECT_FALSE(Files::WriteAtomically("", "x", &error));
    EXPECT_FALSE(Files::WriteAtomically(directory_ / "", "x", &error));
}

TEST_F(FilesTest, ReplacingKeepsThePermissions) {
    Put(target_, "old");
    // Mode 0640 differs from the 0600 that mkostemp gives a new file, so the group-read bit
    // survives only if the write carries it over from the old file.
    fs::permissions(target_,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Files::WriteAtomically(target_, "new"));
    EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FilesTest, ReadFileHonoursTheCap) {
    std::string error;
    EXPECT_FALSE(Files::ReadFile(target_, 100, &error));
    EXPECT_NE(error.find("game_model.dat"), std::string::npos);

    // The cap is inclusive: 0 bytes fit a cap of 0 and 100 fit 100, while 100 against 99 fails. An
    // empty file yields an empty string, which is distinct from the no-value result of a failure.
    Put(target_, "");
    EXPECT_EQ(Files::ReadFile(target_, 0), "");
    Put(target_, std::string(100, 'a'));
    EXPECT_EQ(Files::ReadFile(target_, 100), std::string(100, 'a'));
    error.clear();
    EXPECT_FALSE(Files::ReadFile(target_, 99, &error));
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
    const std::string big(200'000, 'b');
    Put(target_, big);
    EXPECT_EQ(Files::ReadFile(target_, big.size()), big);

    error.clear();
    EXPECT_FALSE(Files::ReadFile(directory_, 1000, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FilesTest, MoveAsideNamesNeverCollide) {
    // The fake clock stands at 2026-06-15 12:00:00 for all of these.
    const std::string base = "game_model.dat.corrupt-20260615-120000";
    // Occupies the first numbered name in advance. Of the moves made within the same clock second,
    // the first gets the bare name and the next two get -2 and -3; -1 is skipped and its content
    // stays intact.
    Put(directory_ / (base + "-1"), "someone else's");
    std::vector<fs::path> moved;
    for (int i = 0; i < 4; ++i) {
        Put(target_, "copy " + std::to_string(i));
        const auto aside = Files::MoveAside(target_, "corrupt");
        ASSERT_TRUE(aside);
        EXPECT_EQ(aside->parent_path(), directory_);
        EXPECT_FALSE(fs::exists(target_));
        EXPECT_EQ(Slurp(*aside), "copy " + std::to_string(i));
        moved.push_back(*aside);
    }
    EXPECT_EQ(moved[0].filename(), base);
    EXPECT_EQ(moved[1].filename(), base + "-2");
    EXPECT_EQ(moved[2].filename(), base + "-3");
    EXPECT_EQ(Slurp(directory_ / (base + "-1")), "someone else's");

    // 12:00:00 plus 61 seconds is 12:01:01, and a fresh stamp needs no number.
    Clock().Advance(TimeSpan::FromSeconds(61));
    Put(target_, "later");
    const auto later = Files::MoveAside(target_, "corrupt");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->filename(), "game_model.dat.corrupt-20260615-120101");
}

TEST_F(FilesTest, MoveAsideStaysBesideTheFileAndReportsFailure) {
    Put(target_, "data");
    // The label becomes part of a file name, so its dots and slashes turn into underscores: the
    // six characters of ../../ become six underscores, and the result stays in the same folder.
    const auto aside = Files::MoveAside(target_, "../../escape");
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->parent_path(), directory_);
    EXPECT_EQ(aside->filename(), "game_model.dat.______escape-20260615-120000");

    std::string error;
    EXPECT_FALSE(Files::MoveAside(directory_ / "missing", "corrupt", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Files::MoveAside(directory_ / "missing", "corrupt"));
}

// A link planted in the data directory must not lead reads or appends outside.
TEST_F(FilesTest, DataFilesRefuseALinkInTheirPlace) {
    const fs::path outside = DataDir() / "outside.txt";
    Put(outside, "not the game's");
    const fs::path link = directory_ / "analytics.jsonl";
    fs::create_symlink(outside, link);

    std::string error;
    EXPECT_EQ(Files::OpenForAppend(link, &error), -1);
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(Files::ReadDataFile(link, 1024, &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_EQ(Slurp(outside), "not the game's");
    // Assets and tools may be reached through links.
    EXPECT_EQ(Files::ReadFile(link, 1024), "not the game's");

    // A plain file is created private to the user and appended to.
    const fs::path plain = directory_ / "tarvic.log";
    // Round one creates the file; round two must open it without truncating, which gives xx. The
    // caller owns the descriptor and closes it.
    for (int round = 0; round < 2; ++round) {
        const int fd = Files::OpenForAppend(plain, &error);
        ASSERT_GE(fd, 0) << error;
        ASSERT_EQ(::write(fd, "x", 1), 1);
        ::close(fd);
    }
    EXPECT_EQ(Slurp(plain), "xx");
    EXPECT_EQ(fs::status(plain).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FilesTest, StaleTemporaryFilesOfTheGamesOwnNamingAreRemovedNothingElse) {
    struct Case {
        const char* name;
        bool stale;
    };
    // Two shapes count as leftovers here: a name followed by .tmp- and six letters or digits, and
    // a name ending in .bak.tmp. A plain .tmp ending, as in notes.tmp, is not enough.
    const Case cases[] = {
        {"game_model.dat.tmp-a1B2c3", true},
        {"settings.json.tmp-XXXXXX", true},
        {"notifications.json.tmp-000000", true},
        {"game_model.dat.bak.tmp", true},
        {"game_model.dat", false},
        {"game_model.dat.bak", false},
        {"game_model.dat.tmp-abc", false},     // not six characters
        {"game_model.dat.tmp-abc-de", false},  // not what mkostemp writes
        {"game_model.dat.unreadable-20260615-120000", false},
        {".tmp-abcdef", false},  // no name before it
        {"tarvic.log.1", false},
        {"notes.tmp", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Files::IsStaleTemporaryName(c.name), c.stale) << c.name;
        // The table serves twice: its names are judged as text here, and the files made from them
        // are swept below.
        Put(directory_ / c.name, "x");
    }
    fs::create_directory(directory_ / "keep.tmp-abcdef");           // a folder is never removed
    Put(directory_ / "keep.tmp-abcdef" / "inner.tmp-abcdef", "x");  // nor what is below

    const auto removed = Files::RemoveStaleTemporaryFiles(directory_);
    EXPECT_EQ(removed.size(), 4u);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(directory_ / c.name), !c.stale) << c.name;
    EXPECT_TRUE(fs::exists(directory_ / "keep.tmp-abcdef" / "inner.tmp-abcdef"));
    // A missing folder gives an empty list.
    EXPECT_TRUE(Files::RemoveStaleTemporaryFiles(directory_ / "missing").empty());
}

}  // namespace
}  // namespace Tarvic::Platform
