/*
 * Checks that the lock on a path admits one holder at a time, even within one process, and that a
 * symbolic link standing at the lock path is replaced instead of followed.
 */
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;

using FileLockTest = Testing::TestEnvironment;

TEST_F(FileLockTest, OneHolderAtATimeAndFreeAgainOnRelease) {
    const fs::path file = DataDir() / "game.lock";
    EXPECT_FALSE(FileLock::IsHeld(file));
    auto first = FileLock::TryLock(file);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(FileLock::IsHeld(file));
    EXPECT_FALSE(FileLock::TryLock(file).has_value());
    first->Release();
    EXPECT_FALSE(FileLock::IsHeld(file));
    EXPECT_TRUE(FileLock::TryLock(file).has_value());
}

TEST_F(FileLockTest, APlantedLinkIsReplacedAndItsTargetNeverCreated) {
    const fs::path outside = DataDir() / "outside" / "victim";
    // The parent must exist: without it, an open that followed the link could not create the
    // target, and the check below would pass for the wrong reason.
    fs::create_directories(outside.parent_path());
    const fs::path file = DataDir() / "notify.lock";
    fs::create_symlink(outside, file);
    auto lock = FileLock::TryLock(file);
    ASSERT_TRUE(lock.has_value());
    EXPECT_FALSE(fs::exists(outside)) << "the link's target was created";
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(ErrorCount("symbolic link"), 1u);
}

}  // namespace
}  // namespace Tarvic::Platform
