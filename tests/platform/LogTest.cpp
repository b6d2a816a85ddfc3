#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;

using Testing::Slurp;

using LogTest = Testing::TestEnvironment;

TEST_F(LogTest, LinesReachEverySinkWithTheirLevel) {
    auto second = std::make_shared<MemoryLogSink>();
    Log::AddSink(second);
    Log::Info("resource amount: 5");
    Log::Error("resource amount less than 1");
    Log::Write(LogLevel::Normal, "");

    for (const auto* sink : {&LogLines(), second.get()}) {
        const auto lines = sink->Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].level, LogLevel::Normal);
        EXPECT_EQ(lines[0].text, "resource amount: 5");
        EXPECT_EQ(lines[1].level, LogLevel::Error);
        EXPECT_EQ(lines[1].text, "resource amount less than 1");
        EXPECT_EQ(lines[2].text, "");
    }
    EXPECT_TRUE(LogLines().Contains("resource amount less than 1"));
    EXPECT_FALSE(LogLines().Contains("resource amount"));  // whole lines only

    Log::RemoveSink(second);
    Log::Info("after removal");
    EXPECT_EQ(second->Lines().size(), 3u);
    EXPECT_TRUE(LogLines().Contains("after removal"));
    LogLines().Clear();
    EXPECT_TRUE(LogLines().Lines().empty());

    Log::ClearSinks();
    Log::Info("nobody listens");  // harmless
    EXPECT_TRUE(LogLines().Lines().empty());
}

TEST_F(LogTest, LinesFromAnotherThreadAreKept) {
    // The analytics worker may log while the main thread does.
    constexpr int perThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < perThread; ++i)
                Log::Info("line");
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(LogLines().Lines().size(), 4u * perThread);
}

TEST_F(LogTest, FileSinkAppendsOneLinePerCall) {
    const fs::path file = DataDir() / "tarvic.log";
    {
        FileLogSink sink(file);
        ASSERT_TRUE(sink.IsOpen());
        sink.Write(LogLevel::Normal, "started");
        sink.Write(LogLevel::Error, "save failed");
        // Flushed per line: readable before the sink closes.
        EXPECT_EQ(Slurp(file), "started\nerror: save failed\n");
    }
    {
        FileLogSink sink(file);
        sink.Write(LogLevel::Normal, std::string_view("a\0b", 3).substr(0, 1));
    }
    EXPECT_EQ(Slurp(file), "started\nerror: save failed\na\n");

    FileLogSink nowhere(DataDir() / "missing" / "tarvic.log");
    EXPECT_FALSE(nowhere.IsOpen());
    nowhere.Write(LogLevel::Error, "dropped");  // no crash
}

}  // namespace
}  // namespace Tarvic::Platform
