/*
 * Checks how log lines travel from the static Log functions to the registered sinks, and how the
 * file sink stores them. The fixture's memory sink, reached through LogLines(), is registered
 * before a test begins, so tests read back what arrived there. The sink list and the debug switch
 * are shared state that outlives a single call. File sinks are written to directly here, without
 * being registered.
 */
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
    // An empty text still counts as a line, hence three lines below.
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

    // The test keeps its own shared pointer, so the removed sink can still be read and must stay
    // at three lines.
    Log::RemoveSink(second);
    Log::Info("after removal");
    EXPECT_EQ(second->Lines().size(), 3u);
    EXPECT_TRUE(LogLines().Contains("after removal"));
    LogLines().Clear();
    EXPECT_TRUE(LogLines().Lines().empty());

    // This drops the fixture's own sink too, which is why LogLines() stays empty afterwards.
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
    // The count is read after the joins, so no writer is still running: 4 threads times 500 lines
    // must give 2000, and a lost update would show as fewer.
    EXPECT_EQ(LogLines().Lines().size(), 4u * perThread);
}

TEST_F(LogTest, FileSinkAppendsOneLinePerCall) {
    const fs::path file = DataDir() / "tarvic.log";
    {
        // The inner scope closes this sink before the next one opens the same file, which must
        // then append after the two existing lines.
        FileLogSink sink(file);
        ASSERT_TRUE(sink.IsOpen());
        sink.Write(LogLevel::Normal, "started");
        sink.Write(LogLevel::Error, "save failed");
        // Flushed per line: readable before the sink closes.
        EXPECT_EQ(Slurp(file), "started\nerror: save failed\n");
    }
    {
        FileLogSink sink(file);
        // The three-byte view is cut to its first byte, so the line written is a and a newline.
        sink.Write(LogLevel::Normal, std::string_view("a\0b", 3).substr(0, 1));
    }
    EXPECT_EQ(Slurp(file), "started\nerror: save failed\na\n");

    // The parent folder does not exist and the sink does not create it; it stays closed and
    // discards what it is given.
    FileLogSink nowhere(DataDir() / "missing" / "tarvic.log");
    EXPECT_FALSE(nowhere.IsOpen());
    nowhere.Write(LogLevel::Error, "dropped");  // no crash
}

TEST_F(LogTest, DebugLinesAreDroppedUnlessDebugLoggingIsOn) {
    EXPECT_FALSE(Log::IsDebugEnabled());
    Log::Debug("effect sum");
    Log::Info("kept");
    // Switching debug on affects later calls only: the earlier debug line was dropped, not held
    // back, so two lines arrive.
    Log::SetDebugEnabled(true);
    Log::Debug("traced");
    const auto lines = LogLines().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "kept");
    EXPECT_EQ(lines[1].text, "traced");
    EXPECT_EQ(lines[1].level, LogLevel::Debug);

    const fs::path file = DataDir() / "tarvic.log";
    FileLogSink sink(file);
    sink.Write(LogLevel::Debug, "traced");
    // The file marks the level with a prefix, while the memory sink keeps it in a separate field.
    EXPECT_EQ(Slurp(file), "debug: traced\n");
}

// The file never grows past its cap: it becomes NAME.1 (the one old file
// kept) and a new one starts; a log left over the cap starts anew at once.
TEST_F(LogTest, FileSinkRotatesAtItsCapKeepingOneOldFile) {
    const fs::path file = DataDir() / "tarvic.log";
    const fs::path old = DataDir() / "tarvic.log.1";
    const std::string line(99, 'x');  // 100 bytes with its newline
    {
        FileLogSink sink(file, 1000);
        for (int i = 0; i < 25; ++i)
            sink.Write(LogLevel::Normal, line);
    }
    // 10 lines fill a file: two rotations, the oldest ten lines gone.
    EXPECT_EQ(fs::file_size(file), 500u);
    // Of the 25 lines, 11 to 20 are in the old file, 10 x 100 = 1000 bytes, and 21 to 25 in the
    // current one, 500 bytes. A file may therefore reach the cap exactly.
    EXPECT_EQ(fs::file_size(old), 1000u);
    for (const auto& entry : fs::directory_iterator(DataDir()))
        EXPECT_TRUE(entry.path() == file || entry.path() == old) << entry.path();

    // The temporary stream closes at the end of the statement, so the file holds 500 + 600 = 1100
    // bytes before the sink opens. Being over 1000, it is moved to the old name at once, replacing
    // the previous 1000-byte file.
    std::ofstream(file, std::ios::app) << std::string(600, 'y');
    FileLogSink again(file, 1000);
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(fs::file_size(old), 1100u);
}

TEST_F(LogTest, FileSinkRefusesALinkInItsPlace) {
    const fs::path outside = DataDir() / "outside.txt";
    std::ofstream(outside) << "kept\n";
    const fs::path file = DataDir() / "tarvic.log";
    fs::create_symlink(outside, file);
    FileLogSink sink(file);
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_NE(sink.Problem().find("symbolic link"), std::string::npos) << sink.Problem();
    sink.Write(LogLevel::Error, "dropped");
    // Unchanged content shows that the write after the refusal did not pass through the link.
    EXPECT_EQ(Slurp(outside), "kept\n");
}

}  // namespace
}  // namespace Tarvic::Platform
