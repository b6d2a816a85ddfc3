#include "platform/GameLock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/FileLock.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class GameLockTest : public Testing::TestEnvironment {
protected:
    void TearDown() override {
        GameLock::Release();
        TestEnvironment::TearDown();
    }
    fs::path LockFile() const { return DataDir() / GameLock::FileName; }
};

TEST_F(GameLockTest, TheHolderKeepsItUntilReleaseAndASecondIsRefusedByName) {
    EXPECT_FALSE(GameLock::IsHeldElsewhere(DataDir()));
    GameLock::Take(DataDir(), 0ms);
    EXPECT_TRUE(GameLock::IsHeldHere(DataDir()));
    EXPECT_FALSE(GameLock::IsHeldElsewhere(DataDir())) << "its own files are not another's";
    // What another program sees: held.
    EXPECT_TRUE(FileLock::IsHeld(LockFile()));

    GameLock::Release();
    EXPECT_FALSE(GameLock::IsHeldHere(DataDir()));
    EXPECT_FALSE(FileLock::IsHeld(LockFile()));

    auto other = FileLock::TryLock(LockFile());
    ASSERT_TRUE(other);
    EXPECT_TRUE(GameLock::IsHeldElsewhere(DataDir()));
    try {
        GameLock::Take(DataDir(), 0ms);
        FAIL() << "taken while another holds it";
    } catch (const GameLock::AlreadyRunning& refused) {
        EXPECT_EQ(std::string(refused.what()),
                  "Tarvic is already running on " + DataDir().string());
        EXPECT_EQ(refused.Directory(), DataDir());
    }
    EXPECT_FALSE(GameLock::IsHeldHere(DataDir()));
}

TEST_F(GameLockTest, AStartWaitsForAWaiterThatHoldsItAMoment) {
    auto waiter = FileLock::TryLock(LockFile());
    ASSERT_TRUE(waiter);
    std::thread release([&waiter] {
        std::this_thread::sleep_for(150ms);
        waiter->Release();
    });
    EXPECT_NO_THROW(GameLock::Take(DataDir(), 5s));
    release.join();
    EXPECT_TRUE(GameLock::IsHeldHere(DataDir()));
}

TEST_F(GameLockTest, AShowRequestIsTakenOnce) {
    EXPECT_FALSE(GameLock::TakeShowRequest(DataDir()));
    ASSERT_TRUE(GameLock::AskToShow(DataDir()));
    ASSERT_TRUE(GameLock::AskToShow(DataDir())) << "two asks are one request";
    EXPECT_TRUE(GameLock::TakeShowRequest(DataDir()));
    EXPECT_FALSE(GameLock::TakeShowRequest(DataDir()));
}

}  // namespace
}  // namespace Tarvic::Platform
