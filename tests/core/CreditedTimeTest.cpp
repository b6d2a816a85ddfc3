// The time the game credits is the time that passed. The save carries the
// moments it describes, so neither a process killed between any two of its
// writes, nor a disk that refuses some of them, nor a broken settings file
// credits time twice or loses it. Run with the writer of the frame and with
// the background writer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "model/Tech.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/Files.h"
#include "platform/InlineFileWriter.h"
#include "platform/Services.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Core {
namespace {

namespace fs = std::filesystem;
namespace Files = Platform::Files;
using Model::GameModelStorage;
using Model::Tech;
using Platform::TimeSpan;
using Step = Files::WriteStep;

enum class Writer { InFrame, Background };

std::string WriterName(Writer writer) {
    return writer == Writer::InFrame ? "InFrame" : "Background";
}

// Which write steps of the played stretch fail: the index counts every step
// of every write of the data directory from the launch on.
using Fault = std::function<bool(std::int64_t index, Step step, const fs::path& target)>;

struct Scenario {
    Fault fault;                 // none: nothing fails
    double faultSeconds = 1e9;   // how long into the played stretch the fault lasts
    bool killed = true;          // the stretch ends by a kill, else by a quit
    bool breakSettings = false;  // settings.json is garbage at the next launch
    bool loseSettings = false;   // settings.json is gone at the next launch
};

// What the launch after the stretch credited.
struct Credit {
    double researchSeconds = 0;  // points of the research, at speed 1.0
    double truthSeconds = 0;     // real time since the research started
    int populationSteps = 0;     // minute steps since the first launch
    bool loadedTheSave = false;  // the save itself loaded, not its backup
    std::int64_t steps = 0;      // write steps seen in the stretch
};

constexpr int ResearchCost = 1'000'000;
constexpr float StartPopulation = 20.0f;  // income 5: one step down a minute
constexpr double FrameSeconds = 0.1;

class CreditedTimeTest : public Testing::TestEnvironment,
                         public ::testing::WithParamInterface<Writer> {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        if (GetParam() == Writer::Background)
            Platform::Services::SetFileWriter(std::make_shared<Platform::BackgroundFileWriter>());
        Files::SetFaultInjector([this](Step step, const fs::path& target) {
            const std::int64_t index = steps_++;
            return faulting_.load() && fault_ && fault_(index, step, target);
        });
        PlayTheFirstSession();
        snapshot_ = DataDir().parent_path() / (DataDir().filename().string() + "-snapshot");
        fs::remove_all(snapshot_);
        fs::copy(DataDir(), snapshot_, fs::copy_options::recursive);
        afterFirstSession_ = Clock().Now();
    }
    void TearDown() override {
        game_.Quit();
        Files::SetFaultInjector(nullptr);
        fs::remove_all(snapshot_);
        TestEnvironment::TearDown();
    }

    Model::GameModel& TheModel() { return *GlobalRepository::GameModel; }
    Tech& Research() { return *TheModel().GetTechnologyByLabel(Tech::TechLabel::gathering); }

    void Play(double seconds) {
        for (double played = 0; played < seconds - 1e-9; played += FrameSeconds) {
            Clock().Advance(TimeSpan::FromSeconds(FrameSeconds));
            game_.Frame();
            // The fake clock races ahead of the disk; a frame gives the
            // writer the time that a real one would, so that every write
            // of the stretch happens and a kill can fall between any two.
            Platform::Services::GetFileWriter().Flush();
        }
    }
    void Launch() {
        game_.Launch();
        game_.Frame();
    }
    // Like a kill: from here on nothing reaches the disk, the quit's saves
    // included.
    void Die() {
        fault_ = [](std::int64_t, Step, const fs::path&) { return true; };
        faulting_ = true;
        game_.Quit();
        faulting_ = false;
    }

    // A research that will not finish, started at `researchStart_`; a trip
    // that ends while the game is closed, after the research has been
    // credited in the same frame; a population that loses a step a minute.
    // Ten seconds of play and a quit.
    void PlayTheFirstSession() {
        Launch();
        Research().SetResearchPoints(ResearchCost);
        Research().StartResearch();
        auto& trip = *TheModel().GetActivities().front();
        trip.SetProcessPointsTotal(300.0f);
        trip.SetStatus(Model::Activity::ActivityStatus::inProgress);
        TheModel().SetPopulation(StartPopulation);
        researchStart_ = Clock().Now();
        Play(10.0);
        game_.Quit();
    }

    // Ten minutes away, a launch that catches them up, twenty seconds of play
    // under the scenario's fault, its end; half an hour away and a launch.
    Credit Run(const Scenario& scenario) {
        fs::remove_all(DataDir());
        fs::copy(snapshot_, DataDir(), fs::copy_options::recursive);
        Game::ResetProcessState();
        Clock().Set(afterFirstSession_);

        Clock().Advance(TimeSpan::FromMinutes(10));
        steps_ = 0;
        fault_ = scenario.fault;
        faulting_ = static_cast<bool>(scenario.fault);
        Launch();
        for (double played = 0; played < 20.0 - 1e-9; played += FrameSeconds) {
            if (played >= scenario.faultSeconds && faulting_) {
                // The background writer finishes what failed before the disk is back.
                Platform::Services::GetFileWriter().Flush();
                faulting_ = false;
            }
            Play(FrameSeconds);
        }
        if (scenario.killed) {
            Die();
        } else {
            faulting_ = false;
            game_.Quit();
        }
        faulting_ = false;
        Credit credit;
        credit.steps = steps_.load();

        Clock().Advance(TimeSpan::FromMinutes(30));
        if (scenario.breakSettings)
            std::ofstream(DataDir() / "settings.json") << "{\"points_processor_last_t";
        if (scenario.loseSettings)
            fs::remove(DataDir() / "settings.json");
        ReloadSettings();
        std::string error;
        credit.loadedTheSave =
            GameModelStorage::ReadFile(GameModelStorage::StorageFilePath(), &error) != nullptr;
        Launch();
        EXPECT_EQ(TheModel().GetActivities().front()->Status(),
                  Model::Activity::ActivityStatus::finished);
        credit.researchSeconds = Research().GeneratedSearchPoints();
        credit.truthSeconds =
            Platform::ElapsedBetween(researchStart_, Clock().Now()).TotalSeconds();
        credit.populationSteps =
            static_cast<int>(std::lround((StartPopulation - TheModel().Population()) * 60.0f));
        game_.Quit();
        return credit;
    }

    // Exactly the time that passed, whatever failed; the population within
    // one step of a run where nothing failed (minutes are counted per
    // catch-up, rounded up, so the steps depend a little on where the
    // launches fell).
    void ExpectExact(const Credit& credit, const Credit& reference) {
        EXPECT_TRUE(credit.loadedTheSave);
        EXPECT_NEAR(credit.researchSeconds, credit.truthSeconds, 0.05);
        EXPECT_LE(std::abs(credit.populationSteps - reference.populationSteps), 1)
            << credit.populationSteps << " steps, " << reference.populationSteps
            << " when nothing failed";
    }

    Game game_;
    std::atomic<std::int64_t> steps_{0};
    std::atomic<bool> faulting_{false};
    Fault fault_;
    fs::path snapshot_;
    Platform::DateTime researchStart_;
    Platform::DateTime afterFirstSession_;
};

TEST_P(CreditedTimeTest, NothingFailingCreditsExactlyTheTimeThatPassed) {
    const Credit credit = Run(Scenario{{}, 0, false});
    EXPECT_TRUE(credit.loadedTheSave);
    EXPECT_NEAR(credit.researchSeconds, credit.truthSeconds, 0.05);
    // 10 min 10 s since the first launch as 11 steps, then 30 min 20 s as 31.
    EXPECT_EQ(credit.populationSteps, 42);
    EXPECT_GT(credit.steps, 20) << "the stretch writes the save and the settings";
    EXPECT_TRUE(GameModelStorage::LastSaveOutcome().ok);
}

// A kill between any two write steps of the stretch, from the launch that
// catches up ten minutes to the quit at its end.
TEST_P(CreditedTimeTest, AKillBetweenAnyTwoWritesLosesNoTimeAndCreditsNoneTwice) {
    const Credit reference = Run(Scenario{{}, 0, false});
    ASSERT_GT(reference.steps, 20);
    for (std::int64_t killAt = 0; killAt < reference.steps; ++killAt) {
        SCOPED_TRACE("killed at write step " + std::to_string(killAt));
        Scenario scenario;
        scenario.fault = [killAt](std::int64_t index, Step, const fs::path&) {
            return index >= killAt;
        };
        ExpectExact(Run(scenario), reference);
        if (HasFailure())
            break;
    }
}

struct FaultCase {
    const char* name;
    const char* file;  // the file whose writes fail; "" for every file
    Step step;
    double seconds;  // how long the fault lasts into the stretch
    bool killed;
    bool breakSettings;
    bool loseSettings;
};

const FaultCase FaultCases[] = {
    // The save refused (a full disk, an I/O error) while the settings are
    // written: the old game stored the tick alone and lost the whole time.
    {"SaveCannotOpenThenKilled", "game_model.dat", Step::Open, 1e9, true, false, false},
    {"SaveWriteFailsThenKilled", "game_model.dat", Step::Write, 1e9, true, false, false},
    {"SaveSyncFailsThenKilled", "game_model.dat", Step::Sync, 1e9, true, false, false},
    {"SaveRenameFailsThenKilled", "game_model.dat", Step::Rename, 1e9, true, false, false},
    {"SaveDirectorySyncFails", "game_model.dat", Step::SyncDirectory, 1e9, true, false, false},
    {"SaveFailsForAWhileThenQuit", "game_model.dat", Step::Write, 12.0, false, false, false},
    // The settings refused while the save is written: the old game credited
    // the same time twice.
    {"SettingsWriteFailsThenKilled", "settings.json", Step::Write, 1e9, true, false, false},
    {"SettingsRenameFailsThenQuit", "settings.json", Step::Rename, 1e9, false, false, false},
    // Every write refused: the launch's catch-up never reached the disk.
    {"EveryWriteFailsThenKilled", "", Step::Open, 1e9, true, false, false},
    // The settings broken or gone by the next launch.
    {"SettingsBrokenAtTheNextLaunch", "", Step::Open, 0, false, true, false},
    {"SettingsGoneAtTheNextLaunch", "", Step::Open, 0, true, false, true},
};

TEST_P(CreditedTimeTest, FailingWritesAndBrokenSettingsLoseNoTime) {
    const Credit reference = Run(Scenario{{}, 0, false});
    for (const FaultCase& each : FaultCases) {
        SCOPED_TRACE(each.name);
        Scenario scenario;
        const std::string file = each.file;
        const Step failing = each.step;
        if (each.seconds > 0) {
            scenario.fault = [file, failing](std::int64_t, Step step, const fs::path& target) {
                return file.empty() || (step == failing && target.filename() == file);
            };
        }
        scenario.faultSeconds = each.seconds;
        scenario.killed = each.killed;
        scenario.breakSettings = each.breakSettings;
        scenario.loseSettings = each.loseSettings;
        ExpectExact(Run(scenario), reference);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, CreditedTimeTest,
                         ::testing::Values(Writer::InFrame, Writer::Background),
                         [](const auto& each) { return WriterName(each.param); });

}  // namespace
}  // namespace Tarvic::Core
