// The writer thread of the data directory's files: the caller never waits
// for a write, outcomes come back only when the caller asks for them, the
// newest write of a file wins, and writes never overlap.
#include "platform/BackgroundFileWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Files.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;

// Holds the writer inside a write until the test lets it go.
class Gate {
public:
    // Runs on the writer's thread. It reports entry before it sleeps, so WaitUntilEntered can
    // return while the write is still in progress. Neither flag is ever cleared, so an Open that
    // comes before Enter is not lost: the predicate then holds at once.
    void Enter() {
        std::unique_lock lock(mutex_);
        entered_ = true;
        // One condition variable serves both flags, so every waiter is woken and checks its own
        // predicate.
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void WaitUntilEntered() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return entered_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

class BackgroundFileWriterTest : public Testing::TestEnvironment {
protected:
    // A job that records its name in the order the writer ran it.
    FileWriter::Job Recording(std::string name) {
        return [this, name](Failure&) {
            std::lock_guard lock(mutex_);
            ran_.push_back(name);
            return true;
        };
    }
    FileWriter::Done Told(std::string name) {
        return [this, name](bool ok, const Failure& failure) {
            told_.push_back(name + (ok ? "" : " failed: " + failure.text));
            toldOn_.push_back(std::this_thread::get_id());
        };
    }
    std::vector<std::string> Ran() {
        std::lock_guard lock(mutex_);
        return ran_;
    }

    std::mutex mutex_;
    std::vector<std::string> ran_;
    std::vector<std::string> told_;
    std::vector<std::thread::id> toldOn_;
};

TEST_F(BackgroundFileWriterTest, TheCallerGoesOnAndHearsTheOutcomeWhenItAsks) {
    BackgroundFileWriter writer;
    Gate gate;
    std::thread::id writtenOn;
    writer.Submit(
        "a",
        [&](Failure&) {
            writtenOn = std::this_thread::get_id();
            gate.Enter();
            return true;
        },
        Told("a"));
    // Submit came back while the write is held inside the writer.
    gate.WaitUntilEntered();
    writer.DeliverFinished();
    EXPECT_TRUE(told_.empty()) << "a write still running has no outcome";
    gate.Open();
    writer.Flush();
    EXPECT_NE(writtenOn, std::this_thread::get_id());
    ASSERT_EQ(told_, (std::vector<std::string>{"a"}));
    EXPECT_EQ(toldOn_[0], std::this_thread::get_id()) << "outcomes come on the caller's thread";

    // A finished write waits for the caller's next delivery.
    writer.Submit("b", Recording("b"), Told("b"));
    while (Ran().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(told_.size(), 1u);
    writer.DeliverFinished();
    EXPECT_EQ(told_, (std::vector<std::string>{"a", "b"}));
}

TEST_F(BackgroundFileWriterTest, TheNewestWriteOfAFileReplacesOneThatHasNotBegun) {
    BackgroundFileWriter writer;
    Gate gate;
    writer.Submit(
        "save",
        [&](Failure&) {
            gate.Enter();
            return true;
        },
        Told("save 1"));
    gate.WaitUntilEntered();
    // Save 1 is being written; save 2 waits and gives way to save 3, which
    // keeps save 2's place ahead of the settings.
    writer.Submit("save", Recording("save 2"), Told("save 2"));
    writer.Submit("settings", Recording("settings 1"), Told("settings 1"));
    writer.Submit("save", Recording("save 3"), Told("save 3"));
    gate.Open();
    writer.Flush();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"save 3", "settings 1"}));
    EXPECT_EQ(told_, (std::vector<std::string>{"save 1", "save 3", "settings 1"}));
    EXPECT_EQ(writer.Replaced(), 1u);
}

TEST_F(BackgroundFileWriterTest, WritesNeverOverlapAndTheFileEndsWithTheNewest) {
    const fs::path file = DataDir() / "game_model.dat";
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    int failures = 0;
    {
        BackgroundFileWriter writer;
        for (int version = 1; version <= 200; ++version) {
            writer.Submit(
                file,
                [&, file, text = std::to_string(version)](Failure& failure) {
                    const int now = ++running;
                    int seen = mostAtOnce.load();
                    while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
                    }
                    const bool ok = Files::WriteAtomically(file, text, &failure);
                    --running;
                    return ok;
                },
                [&](bool ok, const Failure&) { failures += ok ? 0 : 1; });
            if (version % 50 == 0)
                writer.DeliverFinished();
        }
        writer.Flush();
    }
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Files::ReadFile(file, 64), "200");
}

TEST_F(BackgroundFileWriterTest, DestroyingItFinishesWhatWasHandedOver) {
    auto writer = std::make_unique<BackgroundFileWriter>();
    Gate gate;
    writer->Submit(
        "first",
        [&](Failure&) {
            gate.Enter();
            return true;
        },
        Told("first"));
    gate.WaitUntilEntered();
    writer->Submit("second", Recording("second"), Told("second"));
    // The end comes while the first write still runs and the second waits:
    // the writer is told to stop first, and only then may it go on.
    std::thread ending([&] { writer.reset(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    gate.Open();
    ending.join();
    EXPECT_EQ(Ran(), (std::vector<std::string>{"second"}));
    EXPECT_TRUE(told_.empty()) << "nobody is left to hear it";
}

TEST_F(BackgroundFileWriterTest, AWriteThatThrowsFailsAndTheNextOneRuns) {
    BackgroundFileWriter writer;
    writer.Submit(
        "a", [](Failure&) -> bool { throw std::runtime_error("disk on fire"); }, Told("a"));
    writer.Submit(
        "b",
        [](Failure& failure) {
            failure.text = "no space left on device";
            return false;
        },
        Told("b"));
    writer.Submit("c", Recording("c"), Told("c"));
    writer.Flush();
    EXPECT_EQ(told_, (std::vector<std::string>{"a failed: disk on fire",
                                               "b failed: no space left on device", "c"}));
}

}  // namespace
}  // namespace Tarvic::Platform
