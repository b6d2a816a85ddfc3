// The built game killed at random moments, a few hundred times: after every
// kill the save loads, the time it credits is within one save interval of
// the time that passed, and a game that played past its first periodic save
// has a save no older than one interval. A research of the save is credited
// one point a second; the save says up to which moment, so the points and
// the moment must agree with the moment the research began.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/GlobalRepository.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "model/Tech.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

extern char** environ;

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using Core::Model::GameModelStorage;
using Core::Model::Tech;

constexpr int Lanes = 12;
constexpr int KillsPerLane = 25;
constexpr double SaveInterval = 5.0;
// Beside them, lanes whose runs all play past their first periodic save: by
// then the game has had this long to start (a loaded CI machine) and save.
constexpr int LateLanes = 4;
constexpr int KillsPerLateLane = 3;
constexpr double StartAllowance = 2.5;
// How much older than one interval a save may be at a late kill: a frame and
// the write on its way.
constexpr double SaveAllowance = 1.0;

// Now on the real clock, as the game reads it.
Platform::DateTime RealNow() {
    return Platform::SystemClock().Now();
}

struct Kill {
    int lane = 0;
    int run = 0;
    double lifetime = 0;     // seconds between the start and the kill
    std::string unreadable;  // why the save did not load; empty when it did
    double creditError = 0;  // seconds the next launch would credit wrongly
    double saveAge = 0;      // seconds from the save's moment to the kill
    bool late = false;       // killed after its first periodic save was due
};

class KillTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_GAME_PATH
        GTEST_SKIP() << "tarvic is not built";
#endif
    }

    // A new world whose first research is under way since `start`, as a
    // save of this game holds it; no settings, so only the save's moments count.
    static void PrepareSave(const fs::path& directory, Platform::DateTime start) {
        Core::GlobalRepository::GameModel = std::make_unique<Core::Model::GameModel>();
        auto& model = *Core::GlobalRepository::GameModel;
        model.CreateModel();
        Tech& research = *model.GetTechnologyByLabel(Tech::TechLabel::gathering);
        research.SetResearchPoints(100'000'000);
        research.StartResearch();
        model.SetPointsProcessorLastTick(start);
        model.SetPopulationProcessorLastTick(start);
        const auto written = GameModelStorage::Serialize(model);
        ASSERT_EQ(written.error, "");
        fs::create_directories(directory);
        ASSERT_TRUE(Platform::Files::WriteAtomically(directory / "game_model.dat", written.bytes));
        Core::GlobalRepository::GameModel.reset();
    }

    // Starts the game in the terminal with its input held open, so that only
    // the kill ends it.
    static pid_t Start(const fs::path& directory, int& input) {
        int ends[2];
        if (pipe(ends) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addclose(&actions, ends[1]);
        std::vector<std::string> arguments{Testing::GamePath(), "--text", "--data-dir",
                                           directory.string()};
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        const int spawned =
            posix_spawn(&pid, Testing::GamePath(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[0]);
        if (spawned != 0) {
            close(ends[1]);
            return -1;
        }
        input = ends[1];
        return pid;
    }

    // Kills, reads the save, and says how far its credit is from the truth.
    static void PlayLane(int lane, const fs::path& directory, Platform::DateTime start,
                         std::vector<Kill>& kills, std::mutex& mutex) {
        std::mt19937 random(static_cast<unsigned>(1000 + lane));
        // Most kills come while the game starts and saves at once; the rest
        // anywhere up to past the first five-second save.
        std::uniform_real_distribution<double> early(0.0, 0.6);
        std::uniform_real_distribution<double> later(0.6, 6.5);
        std::uniform_real_distribution<double> late(SaveInterval + StartAllowance,
                                                    SaveInterval + StartAllowance + 2.5);
        std::bernoulli_distribution isEarly(0.7);
        const bool lateLane = lane >= Lanes;
        for (int run = 0; run < (lateLane ? KillsPerLateLane : KillsPerLane); ++run) {
            Kill kill;
            kill.lane = lane;
            kill.run = run;
            kill.late = lateLane;
            kill.lifetime = kill.late         ? late(random)
                            : isEarly(random) ? early(random)
                                              : later(random);
            int input = -1;
            const pid_t pid = Start(directory, input);
            if (pid < 0) {
                kill.unreadable = "cannot start tarvic";
            } else {
                std::this_thread::sleep_for(std::chrono::duration<double>(kill.lifetime));
                const Platform::DateTime killedAt = RealNow();
                ::kill(pid, SIGKILL);
                int status = 0;
                waitpid(pid, &status, 0);
                close(input);

                std::string error;
                const auto saved = GameModelStorage::ReadFile(directory / "game_model.dat", &error);
                if (!saved) {
                    kill.unreadable = error.empty() ? "no save" : error;
                } else {
                    const Platform::DateTime moment =
                        saved->PointsProcessorLastTick().ToLocalTime();
                    const double credited = saved->GetTechnologyByLabel(Tech::TechLabel::gathering)
                                                ->GeneratedSearchPoints();
                    const double truth = Platform::ElapsedBetween(start, moment).TotalSeconds();
                    kill.creditError = truth - credited;
                    kill.saveAge = Platform::ElapsedBetween(moment, killedAt).TotalSeconds();
                }
            }
            std::lock_guard lock(mutex);
            kills.push_back(kill);
        }
    }
};

TEST_F(KillTest, EverySaveLoadsAndCreditsTheTimeThatPassed) {
    const auto began = std::chrono::steady_clock::now();
    const Platform::DateTime start = RealNow();
    std::vector<fs::path> directories;
    for (int lane = 0; lane < Lanes + LateLanes; ++lane) {
        directories.push_back(DataDir() / ("lane-" + std::to_string(lane)));
        PrepareSave(directories.back(), start);
    }
    std::vector<Kill> kills;
    std::mutex mutex;
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < Lanes + LateLanes; ++lane)
        lanes.emplace_back([&, lane] {
            PlayLane(lane, directories[static_cast<std::size_t>(lane)], start, kills, mutex);
        });
    for (auto& lane : lanes)
        lane.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    ASSERT_EQ(kills.size(),
              static_cast<std::size_t>(Lanes * KillsPerLane + LateLanes * KillsPerLateLane));
    double worstError = 0;
    double oldestSave = 0;
    double oldestLateSave = 0;
    int unreadable = 0;
    for (const Kill& kill : kills) {
        const std::string where = "lane " + std::to_string(kill.lane) + ", kill " +
                                  std::to_string(kill.run) + " after " +
                                  std::to_string(kill.lifetime) + " s";
        if (!kill.unreadable.empty()) {
            ADD_FAILURE() << where << ": the save does not load: " << kill.unreadable;
            ++unreadable;
            continue;
        }
        EXPECT_LE(std::abs(kill.creditError), SaveInterval)
            << where << ": the next launch credits " << kill.creditError << " s wrongly";
        EXPECT_GE(kill.saveAge, -0.01) << where << ": the save's moment is after the kill";
        // A game that has played past its first periodic save has saved
        // within the last interval: a kill loses at most that much.
        if (kill.late) {
            EXPECT_LE(kill.saveAge, SaveInterval + SaveAllowance)
                << where << ": the save is " << kill.saveAge << " s old";
            oldestLateSave = std::max(oldestLateSave, kill.saveAge);
        }
        worstError = std::max(worstError, std::abs(kill.creditError));
        oldestSave = std::max(oldestSave, kill.saveAge);
    }
    std::printf(
        "%zu kills in %.1f s: %d unreadable saves, credit off by at most %.6f s, "
        "the save at most %.2f s older than the kill (%.2f s after the first periodic save)\n",
        kills.size(), seconds, unreadable, worstError, oldestSave, oldestLateSave);
}

}  // namespace
}  // namespace Tarvic
