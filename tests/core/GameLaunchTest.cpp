// Launching the game scene (the start sequence), quitting it, and what a
// relaunch must not find in memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ActivityManager.h"
#include "core/Game.h"
#include "core/GameEventsManager.h"
#include "core/GameManager.h"
#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "model/BuildingUpgrade.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/GameLock.h"
#include "platform/Services.h"
#include "platform/backends/AnalyticsBackend.h"
#include "platform/backends/NotificationService.h"
#include "services/AnalyticsReporter.h"
#include "services/LocalizationManager.h"
#include "services/PushNotificationManager.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Core {
namespace {

using Memdra::Analytics::AnalyticsReporter;
using Memdra::Localization::LocalizationManager;
using Model::Tech;

// Takes a whole Game through Launch, Frame and Quit over the test data directory and checks the
// state the process shares: the repository's model and events pool, the static manager instances
// and events, the settings store and the analytics backend. Several tests quit and launch the same
// object again, so the second start reads the files the first one left in DataDir(). Teardown
// quits the game before it resets the process state, and the base fixture cleans up last, which
// keeps one test's statics out of the next.
class GameLaunchTest : public Testing::TestEnvironment {
protected:
    void TearDown() override {
        // Runs whether or not the test has already quit, or launched another Game instead of this
        // one, so Quit has to accept a game that is not running.
        game.Quit();
        Game::ResetProcessState();
        TestEnvironment::TearDown();
    }

    // Keeps the backend's order and drops events of other kinds, so a test can compare the whole
    // list exactly. It reads the in-memory events, which a quit empties, so call it while the game
    // runs.
    std::vector<std::string> PublisherEvents() {
        std::vector<std::string> names;
        for (const auto& eventItem : Platform::AnalyticsBackend::Events()) {
            if (eventItem.kind == Platform::AnalyticsBackend::PublisherKind)
                names.push_back(eventItem.name);
        }
        return names;
    }

    Game game;
};

TEST_F(GameLaunchTest, FirstLaunchBuildsTheStartingWorld) {
    // A stored value other than 1 is planted before the launch, so the 1 read back at the end can
    // only have been written by the launch itself.
    Settings().SetInt("app_internal_version", 7);
    Settings().Save();
    game.Launch();

    EXPECT_EQ(game.GetScene().TargetFrameRate(), 60);
    ASSERT_NE(GlobalRepository::GameModel, nullptr);
    auto& model = *GlobalRepository::GameModel;
    EXPECT_EQ(model.Version(), 1);
    EXPECT_EQ(model.GetTechnologyByLabel(Tech::TechLabel::gathering)->Status(),
              Tech::TechStatus::active);
    // CreatedModel() points to the model only when this launch had to build a new world; the tests
    // below read null as "the save was loaded".
    EXPECT_EQ(game.Objects().gameManager->CreatedModel(), &model);
    ASSERT_NE(GlobalRepository::EventsPool, nullptr);
    EXPECT_EQ(GlobalRepository::EventsPool->Events().size(), 21u);

    // The version is written at every start and flushed at once.
    ReloadSettings();
    EXPECT_EQ(Platform::Services::GetSettings().GetInt("app_internal_version"), 1);

    // Readiness and the publisher's list are checked after this wait, because initialization need
    // not be complete when Launch returns.
    AnalyticsReporter::WaitForInitialization();
    EXPECT_TRUE(AnalyticsReporter::IsReady());
    EXPECT_EQ(PublisherEvents(), std::vector<std::string>{"game_started"});
}

TEST_F(GameLaunchTest, ALaterLaunchLoadsTheSave) {
    game.Launch();
    // A new world has gathering as active, so inProgress after the relaunch can only have come
    // from the file.
    GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)->StartResearch();
    GlobalRepository::GameModel->Save();
    game.Quit();

    game.Launch();
    EXPECT_EQ(game.Objects().gameManager->CreatedModel(), nullptr);
    EXPECT_EQ(
        GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)->Status(),
        Tech::TechStatus::inProgress);
    EXPECT_EQ(GlobalRepository::GameModel->Version(), 1);
    EXPECT_EQ(
        GlobalRepository::GameModel->GetBuildingByLabel(Model::Building::BuildingLabel::bonfire)
            ->Upgrades()
            .size(),
        4u)
        << "a current save is not migrated again";
}

TEST_F(GameLaunchTest, AnUnreadableSaveStartsANewWorldAndKeepsTheFile) {
    game.Launch();
    game.Quit();
    const auto save = Model::GameModelStorage::StorageFilePath();
    const auto backup = Model::GameModelStorage::BackupFilePath();
    // Without a backup the loader has nothing to fall back on, which forces the new-world path.
    // The next test keeps the backup and expects the opposite result.
    std::filesystem::remove(backup);
    std::ofstream(save, std::ios::binary | std::ios::trunc) << "not a save file";

    game.Launch();
    ASSERT_NE(GlobalRepository::GameModel, nullptr);
    // The model in the repository is the one this launch created, so nothing of the broken file
    // was used.
    EXPECT_EQ(game.Objects().gameManager->CreatedModel(), GlobalRepository::GameModel.get());
    EXPECT_EQ(
        GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)->Status(),
        Tech::TechStatus::active);
    EXPECT_GE(ErrorCount("a new world begins"), 1u);
    // The broken file was moved aside, not deleted.
    int keptAside = 0;
    // The whole directory is searched by content, so the test does not depend on the name given to
    // the file set aside. Exactly one match also rules out a copy that left the broken text in the
    // original place.
    for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
        keptAside += Platform::Files::ReadFile(entry.path(), 1 << 20) == "not a save file" ? 1 : 0;
    }
    EXPECT_EQ(keptAside, 1);
}

// The start asks for the save and the settings several times (the upgrade,
// the refreshes, the version): the launch writes each once, as does a frame,
// and a quit only what the files do not hold yet; each is on the disk when
// its step is done.
TEST_F(GameLaunchTest, ALaunchAFrameAndAQuitWriteEachFileOnce) {
    std::map<std::string, int> renamed;
    Platform::Files::SetFaultInjector(
        [&renamed](Platform::Files::WriteStep step, const std::filesystem::path& target) {
            if (step == Platform::Files::WriteStep::Rename)
                ++renamed[target.filename().string()];
            return false;
        });
    const auto writes = [&renamed] { return std::exchange(renamed, {}); };
    game.Launch();
    EXPECT_EQ(writes(), (std::map<std::string, int>{{"game_model.dat", 1}, {"settings.json", 1}}));
    EXPECT_TRUE(std::filesystem::exists(Model::GameModelStorage::StorageFilePath()));
    game.Frame();
    for (const auto& [file, count] : writes())
        EXPECT_EQ(count, 1) << file;
    game.Quit();
    EXPECT_EQ(writes(), (std::map<std::string, int>{})) << "the files hold all of it";

    game.Launch();
    GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)->StartResearch();
    game.Frame();
    Clock().Advance(Platform::TimeSpan(Platform::TimeSpan::TicksPerSecond));
    game.Frame();
    writes();
    game.Quit();
    EXPECT_EQ(writes(), (std::map<std::string, int>{{"game_model.dat", 1}, {"settings.json", 1}}))
        << "a research started and credited for a second";
    Platform::Files::SetFaultInjector(nullptr);
}

TEST_F(GameLaunchTest, AnUnreadableSaveWithAGoodBackupContinuesFromTheBackup) {
    game.Launch();
    GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)->StartResearch();
    GlobalRepository::GameModel->Save();  // the previous file becomes the backup
    // One save is not enough: after it the backup is still the file from before the research,
    // where gathering is active. The second save turns the inProgress file into the backup.
    GlobalRepository::GameModel->Save();
    game.Quit();
    std::ofstream(Model::GameModelStorage::StorageFilePath(), std::ios::binary | std::ios::trunc)
        << "garbage";

    game.Launch();
    // Null tells the two recoveries apart: the launch read a saved world and did not begin a new
    // one.
    EXPECT_EQ(game.Objects().gameManager->CreatedModel(), nullptr);
    EXPECT_EQ(
        GlobalRepository::GameModel->GetTechnologyByLabel(Tech::TechLabel::gathering)->Status(),
        Tech::TechStatus::inProgress);
}

// A kill in the middle of a durable write leaves its temporary file behind.
TEST_F(GameLaunchTest, ALaunchRemovesTheTemporaryFilesThatKilledWritesLeft) {
    game.Launch();
    game.Quit();
    // The names cover the save, the settings and the backup, with both endings: ".tmp-" plus a
    // suffix, and a bare ".tmp".
    const std::vector<std::string> stale = {"game_model.dat.tmp-Ab12Cd", "settings.json.tmp-zzzzzz",
                                            "game_model.dat.bak.tmp"};
    for (const auto& name : stale)
        std::ofstream(DataDir() / name) << "half a write";
    // A file that does not look like a temporary one must survive, so the cleanup may not simply
    // empty the directory.
    std::ofstream(DataDir() / "notes.txt") << "the player's";

    game.Launch();
    for (const auto& name : stale)
        EXPECT_FALSE(std::filesystem::exists(DataDir() / name)) << name;
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "notes.txt"));
    EXPECT_EQ(game.Objects().gameManager->CreatedModel(), nullptr) << "the save still loads";
}

// Another live program on the folder (a waiter marking what it shows, say)
// may be in the middle of its own write.
TEST_F(GameLaunchTest, ALaunchLeavesTheTemporaryFilesOfAnotherHolderOfTheLock) {
    const auto holder = Platform::FileLock::TryLock(DataDir() / Platform::GameLock::FileName);
    ASSERT_TRUE(holder);
    const auto inFlight = DataDir() / "notifications.json.tmp-Ab12Cd";
    std::ofstream(inFlight) << "being written";
    game.Launch();
    EXPECT_TRUE(std::filesystem::exists(inFlight));
}

TEST_F(GameLaunchTest, TheSceneHoldsTheManagersInFrameOrder) {
    game.Launch();
    std::vector<std::string> names;
    for (const auto& child : game.GetScene().Root().Children())
        names.push_back(child->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"LocalizationManager", "GameManager",
                                               "PushNotificationManager", "PointsProcessor",
                                               "PopulationManager", "GameEventsManager",
                                               "FinishWarnings", "AwayReporter"}));
    EXPECT_EQ(PopulationManager::instance, game.Objects().populationManager);
    EXPECT_EQ(PushNotificationManager::instance, game.Objects().pushNotificationManager);
    EXPECT_EQ(LocalizationManager::instance, game.Objects().localizationManager);
    // Activities and construction are credited by the points processor alone.
    EXPECT_EQ(ActivityManager::instance, nullptr);
}

TEST_F(GameLaunchTest, ViewsAreAddedAfterTheManagersWithTheModelInPlace) {
    bool modelWasThere = false;
    // The check is made inside the callback because after Launch the model and managers exist in
    // either case; only here does it show that they came before the views. The flag is captured by
    // reference and declared before the game, so it outlives it.
    Game withViews([&modelWasThere](Engine::Scene& scene, GameScene& objects) {
        modelWasThere = GlobalRepository::GameModel != nullptr && objects.populationManager;
        scene.CreateObject("MainCanvas").SetTag("MainCanvas");
    });
    withViews.Launch();
    EXPECT_TRUE(modelWasThere);
    EXPECT_EQ(withViews.GetScene().Root().Children().back()->Name(), "MainCanvas");
    // The fixture's teardown quits only its own game, so this one is ended here.
    withViews.Quit();
}

TEST_F(GameLaunchTest, QuitReportsTheEndOfPlay) {
    game.Launch();
    game.Frame();
    game.Quit();
    // The memory of the backend went with the quit; the file keeps the record.
    const auto lines = Platform::AnalyticsBackend::ReadEventsFile(DataDir());
    ASSERT_FALSE(lines.empty());
    // Checking the first and the last line puts the start and the end of play at the two ends of
    // the record, whatever was reported between them.
    EXPECT_NE(lines.front().find("\"name\":\"game_started\""), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("\"name\":\"level_completed\""), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find("\"score\":\"1.0\""), std::string::npos) << lines.back();
}

TEST_F(GameLaunchTest, NothingSurvivesAQuitThatARelaunchWouldLose) {
    game.Launch();
    for (int frame = 0; frame < 3; ++frame)
        game.Frame();
    AnalyticsReporter::WaitForInitialization();
    ASSERT_TRUE(AnalyticsReporter::IsReady());
    ASSERT_TRUE(Model::GameModel::PopulationChanged.HasSubscribers());
    const auto serviceBefore = Platform::Services::GetNotifications();
    GlobalRepository::testSpeedMultiplyer = 2.0f;
    Platform::Services::GetSettings().SetInt("never_saved", 1);
    // Handlers a view would leave behind if it forgot to unsubscribe.
    PointsProcessor::ResearchFinished.Subscribe([](const void*, const auto&) {});
    Model::BuildingUpgrade::BuildingUpgradeStatusChanged.Subscribe([](const void*, const auto&) {});
    LocalizationManager::UpdateLocale.Subscribe([](const void*, const auto&) {});

    game.Quit();

    EXPECT_FALSE(game.IsRunning());
    EXPECT_EQ(GlobalRepository::GameModel, nullptr);
    EXPECT_EQ(GlobalRepository::EventsPool, nullptr);
    EXPECT_EQ(GlobalRepository::testSpeedMultiplyer, 1.0f);
    EXPECT_EQ(PopulationManager::instance, nullptr);
    EXPECT_EQ(ActivityManager::instance, nullptr);
    EXPECT_EQ(PushNotificationManager::instance, nullptr);
    EXPECT_EQ(LocalizationManager::instance, nullptr);
    EXPECT_FALSE(Model::GameModel::PopulationChanged.HasSubscribers());
    EXPECT_FALSE(Model::GameModel::FoodIncomeChanged.HasSubscribers());
    EXPECT_FALSE(PointsProcessor::ResearchFinished.HasSubscribers());
    EXPECT_FALSE(Model::BuildingUpgrade::BuildingUpgradeStatusChanged.HasSubscribers());
    EXPECT_FALSE(LocalizationManager::UpdateLocale.HasSubscribers());
    EXPECT_FALSE(AnalyticsReporter::IsReady());
    EXPECT_TRUE(Platform::AnalyticsBackend::Events().empty());
    EXPECT_NE(Platform::Services::GetNotifications(), serviceBefore);
    EXPECT_TRUE(Platform::Services::GetSettings().HasKey("app_internal_version"));
    // The quit saved the store; what is set after it lives in memory only.
    EXPECT_TRUE(Platform::Services::GetSettings().HasKey("never_saved"));
    Platform::Services::GetSettings().SetInt("set_after_the_quit", 1);
    Game::ResetProcessState();
    EXPECT_FALSE(Platform::Services::GetSettings().HasKey("set_after_the_quit"));

    // And the next launch comes up as a new process would.
    game.Launch();
    EXPECT_NE(GlobalRepository::GameModel, nullptr);
    EXPECT_EQ(GlobalRepository::EventsPool->Events().size(), 21u);
    AnalyticsReporter::WaitForInitialization();
    EXPECT_TRUE(AnalyticsReporter::IsReady());
}

// With the background writer the save's failure reaches the main thread at a
// frame, never from the writer's thread; the next good save clears it.
TEST_F(GameLaunchTest, ABackgroundSaveFailureIsToldAtAFrameOnTheMainThread) {
    Platform::Services::SetFileWriter(std::make_shared<Platform::BackgroundFileWriter>());
    game.Launch();
    game.Frame();
    const auto save = Model::GameModelStorage::StorageFilePath();
    std::atomic<bool> refused{false};
    std::atomic<bool> onMainThread{false};
    const auto mainThread = std::this_thread::get_id();
    Platform::Files::SetFaultInjector(
        [&](Platform::Files::WriteStep step, const std::filesystem::path& target) {
            if (step != Platform::Files::WriteStep::Write || target != save)
                return false;
            onMainThread = std::this_thread::get_id() == mainThread;
            refused = true;
            return true;
        });
    GlobalRepository::GameModel->Save();
    while (!refused)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(onMainThread);
    EXPECT_TRUE(Model::GameModelStorage::LastSaveOutcome().ok) << "told before a frame";
    // Frames until the writer's thread has been given the time to fail: a
    // loaded machine may keep it waiting for seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Model::GameModelStorage::LastSaveOutcome().ok &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.Frame();
    }
    EXPECT_FALSE(Model::GameModelStorage::LastSaveOutcome().ok);
    EXPECT_NE(Model::GameModelStorage::LastSaveOutcome().error.find("cannot write"),
              std::string::npos);
    bool logged = false;
    for (const auto& line : LogLines().Lines())
        logged = logged || line.text.find("cannot save the game: cannot write") == 0;
    EXPECT_TRUE(logged);

    Platform::Files::SetFaultInjector(nullptr);
    GlobalRepository::GameModel->Save();
    Platform::Services::GetFileWriter().Flush();
    EXPECT_TRUE(Model::GameModelStorage::LastSaveOutcome().ok);
}

}  // namespace
}  // namespace Tarvic::Core
