// scripts/setup with the package manager played by stand-ins on the PATH:
// while another install holds a lock it waits, says so once, and goes on; it
// gives up with a reason when the lock stays held; other failures fail at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;

class SetupScriptTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        bin_ = DataDir() / "bin";
        fs::create_directories(bin_);
        // Nothing is installed; sudo only runs what it is given.
        Stand("dpkg-query", "exit 1\n");
        Stand("sudo", "exec \"$@\"\n");
    }

    void Stand(const std::string& name, const std::string& body) {
        const fs::path file = bin_ / name;
        Testing::Put(file, "#!/bin/sh\n" + body);
        ::chmod(file.c_str(), 0755);
    }

    // apt-get that writes each call down and fails `busy` times with what apt
    // says when `lock` is held by another process, else with `failure`.
    void AptGet(int busy, const std::string& failure = "") {
        const std::string calls = (DataDir() / "calls").string();
        const std::string count = (DataDir() / "count").string();
        Stand("apt-get",
              "echo \"$*\" >> '" + calls + "'\n" + "n=$(cat '" + count +
                  "' 2>/dev/null || echo 0)\n" + "echo $((n + 1)) > '" + count + "'\n" +
                  "if [ \"$n\" -lt " + std::to_string(busy) + " ]; then\n" +
                  "  echo 'E: Could not get lock /var/lib/apt/lists/lock. It is held by "
                  "process 4242 (apt-get)' >&2\n  exit 100\nfi\n" +
                  (failure.empty() ? "exit 0\n" : "echo '" + failure + "' >&2\nexit 100\n"));
    }

    Testing::ProgramRun Setup(const std::string& wait) {
        const std::string path = bin_.string() + ":" + std::getenv("PATH");
        return Testing::RunProgram(
            "/usr/bin/env",
            {"PATH=" + path, "TARVIC_SETUP_LOCK_WAIT=" + wait, "TARVIC_SETUP_LOCK_POLL=0.1",
             std::string(TARVIC_SOURCE_DIR) + "/scripts/setup"},
            Testing::ProgramOptions(DataDir() / "scratch"));
    }

    fs::path bin_;
};

TEST_F(SetupScriptTest, AnotherInstallsLockIsWaitedForAndSaidOnce) {
    AptGet(3);
    const auto run = Setup("60");
    EXPECT_EQ(run.status, 0) << run.Text() << run.errors;
    const std::string out = run.Text();
    const std::string told = "setup: another install holds the package manager's lock";
    ASSERT_NE(out.find(told), std::string::npos) << out;
    EXPECT_EQ(out.find(told, out.find(told) + 1), std::string::npos) << "said once: " << out;
    // Three refused lists updates, the one that went through, the install;
    // apt is told to wait for dpkg's lock by itself too.
    const std::string calls = Testing::Slurp(DataDir() / "calls");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 5) << calls;
    EXPECT_NE(calls.find("-o DPkg::Lock::Timeout=60 install -y"), std::string::npos) << calls;
    EXPECT_NE(calls.find(" libsdl2-dev "), std::string::npos) << calls;
}

TEST_F(SetupScriptTest, ALockHeldPastTheWaitEndsWithTheReason) {
    AptGet(1000000);
    const auto run = Setup("1");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("Could not get lock"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("setup: the package manager is still busy after 1 s"),
              std::string::npos)
        << run.errors;
}

TEST_F(SetupScriptTest, AnotherFailureIsNoReasonToWait) {
    AptGet(0, "E: Unable to locate package libsdl2-dev");
    const auto run = Setup("60");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find("Unable to locate package"), std::string::npos) << run.errors;
    EXPECT_EQ(run.Text().find("waiting"), std::string::npos) << run.Text();
    const std::string calls = Testing::Slurp(DataDir() / "calls");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << calls;
}

}  // namespace
}  // namespace Tarvic
