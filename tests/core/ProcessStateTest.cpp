// A second game in the same process starts from nothing: every global that
// the first one filled (slots, static events' handlers, the storage's and
// the analytics' state) is registered, and the quit puts each one back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/GlobalRepository.h"
#include "core/PopulationManager.h"
#include "model/GameModel.h"
#include "platform/ProcessState.h"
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
    const float people = Model().Population();

    game.Quit();
    EXPECT_THAT(Platform::ProcessState::NotFresh(), IsEmpty());
    EXPECT_EQ(Core::GlobalRepository::GameModel, nullptr);
    EXPECT_FALSE(Core::Model::GameModel::PopulationChanged.HasSubscribers());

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

}  // namespace
}  // namespace Tarvic::Testing
