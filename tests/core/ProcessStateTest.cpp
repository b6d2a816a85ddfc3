// A second game in the same process starts from nothing: every global that
// the first one filled (slots, static events' handlers, the storage's and
// the analytics' state) is registered, and the quit puts each one back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/GlobalRepository.h"
#include "core/PopulationManager.h"
#include "model/GameModel.h"
#include "platform/ProcessState.h"
#include "platform/backends/AnalyticsBackend.h"
#include "services/AnalyticsReporter.h"
#include "tests/ui/main/MainSceneFixture.h"

namespace Tarvic::Testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

class ProcessStateTest : public MainSceneTest {};

TEST_F(ProcessStateTest, ASecondGameInTheSameProcessStartsFromNothing) {
    Launch();
    Tap("TechnologiesButton");
    Frame(30);
    // While a game runs, its globals are filled, and the registry sees it.
    const auto filled = Platform::ProcessState::NotFresh();
    EXPECT_THAT(filled, Contains("ModelRepository::GameModel"));
    EXPECT_THAT(filled, Contains("PopulationManager::instance"));
    EXPECT_THAT(filled, Contains("GameModel::PopulationChanged"));
    EXPECT_THAT(filled, Contains("Services analytics"));
    const float people = Model().Population();

    game.Quit();
    EXPECT_THAT(Platform::ProcessState::NotFresh(), IsEmpty());
    EXPECT_EQ(Core::GlobalRepository::GameModel, nullptr);
    EXPECT_FALSE(Core::Model::GameModel::PopulationChanged.HasSubscribers());
    EXPECT_THAT(Platform::AnalyticsBackend::Events(), IsEmpty());
    EXPECT_FALSE(Memdra::Analytics::AnalyticsReporter::IsReady());

    // The second game reads what the first one saved, and runs as the first did.
    Launch();
    ASSERT_NE(Core::GlobalRepository::GameModel, nullptr);
    EXPECT_EQ(Model().Population(), people);
    EXPECT_NE(Core::PopulationManager::instance, nullptr);
    Tap("TechnologiesButton");
    Frame();
    game.Quit();
    EXPECT_THAT(Platform::ProcessState::NotFresh(), IsEmpty());
}

// The analytics check runs on a worker that belongs to the run's service: a
// quit while it is still held ends it with the service, and the next game's
// own check starts from nothing and reports.
TEST_F(ProcessStateTest, AQuitWhileTheAnalyticsCheckIsPendingEndsItWithTheRun) {
    Platform::AnalyticsBackend::HoldDependencyChecks(true);
    Launch();
    EXPECT_FALSE(Memdra::Analytics::AnalyticsReporter::IsReady());
    game.Quit();
    EXPECT_THAT(Platform::ProcessState::NotFresh(), IsEmpty());
    EXPECT_FALSE(Memdra::Analytics::AnalyticsReporter::IsReady());

    Launch();
    Memdra::Analytics::AnalyticsReporter::WaitForInitialization();
    EXPECT_TRUE(Memdra::Analytics::AnalyticsReporter::IsReady());
    // This run's own events only: one start of play, not two.
    int starts = 0;
    for (const auto& event : Platform::AnalyticsBackend::Events())
        starts += event.name == "game_started" ? 1 : 0;
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace Tarvic::Testing
