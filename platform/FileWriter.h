#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace Tarvic::Platform {

// Where the game's durable file writes go. The caller makes the content (the
// bytes are captured by the job) and hands the write over; where and when it
// runs is the writer's: in the caller's frame, or on a thread of its own.
// Its outcome comes back on the caller's thread, through `done`.
//
// The newest write of a file wins: one handed over while an older write of
// the same file still waits replaces it (the older one's `done` is never
// called), writes never run two at once, and they run in the order they
// were handed over, so a file never gets older content after newer.
class FileWriter {
public:
    // Does the write; false, with the reason in `error`, when it failed. Runs
    // on the writer's thread: it may touch only what it captured.
    using Job = std::function<bool(std::string& error)>;
    // Hears how the write went, on the thread that delivers (the main one).
    using Done = std::function<void(bool ok, const std::string& error)>;

    virtual ~FileWriter() = default;

    virtual void Submit(const std::filesystem::path& target, Job job, Done done) = 0;
    // Calls `done` of every write that finished since the last call, in order.
    // The frame loop calls it once per frame.
    virtual void DeliverFinished() = 0;
    // Waits until every write handed over so far is done, then delivers.
    virtual void Flush() = 0;
};

}  // namespace Tarvic::Platform
