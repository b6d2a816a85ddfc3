#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Failure.h"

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
//
// While a hold is open, writes wait in the writer: a file written several
// times in it is written once, with its newest content, when the last hold
// closes (in the order of each file's newest write). A launch and a frame
// hold theirs, so that each writes a file at most once.
//
// What the holds collected may also stay kept after the last one closes,
// when the files on the disk already give all of it back (a launch that
// only credited the time away from the save it read): it goes out with the
// next write handed over, or at the next Flush, and a newer write of the
// same file replaces it as in a hold.
class FileWriter {
public:
    // Does the write; false, with the reason in `failure`, when it failed.
    // Runs on the writer's thread: it may touch only what it captured.
    using Job = std::function<bool(Failure& failure)>;
    // Hears how the write went, on the thread that delivers (the main one).
    using Done = std::function<void(bool ok, const Failure& failure)>;

    virtual ~FileWriter() = default;

    void Submit(const std::filesystem::path& target, Job job, Done done);
    // Calls `done` of every write that finished since the last call, in order.
    // The frame loop calls it once per frame.
    virtual void DeliverFinished() = 0;
    // Hands over what stayed kept, waits until every write handed over so far
    // is done, then delivers. What an open hold keeps is not handed over yet.
    void Flush();

    void Hold() { ++holds_; }
    // Closes a hold; the last one hands over what waited, unless all of it
    // was kept already.
    void Release();
    // Closes a hold; when the last one closes, what waited stays kept.
    void ReleaseKeeping();
    bool Holding() const { return holds_ > 0; }
    // Whether a write of `target` waits in a hold or stays kept.
    bool IsWaiting(const std::filesystem::path& target) const;
    // Drops a write of `target` that waits or stays kept (its `done` is
    // never called): the file holds what it would write.
    void Withdraw(const std::filesystem::path& target);
    // Hands over a write of `target` that waits or stays kept, now: for a
    // file another program is about to read.
    void HandOver(const std::filesystem::path& target);

    // A hold for as long as the scope lasts, closed also when it is left by
    // an exception.
    class HeldScope {
    public:
        explicit HeldScope(FileWriter& writer) : writer_(writer) { writer_.Hold(); }
        ~HeldScope() { writer_.Release(); }
        HeldScope(const HeldScope&) = delete;
        HeldScope& operator=(const HeldScope&) = delete;

    private:
        FileWriter& writer_;
    };
    // While it lives, what was held is handed over and writes go out as they
    // come: for work that reads back what it wrote (an import, a new world).
    class Unheld {
    public:
        explicit Unheld(FileWriter& writer);
        ~Unheld();
        Unheld(const Unheld&) = delete;
        Unheld& operator=(const Unheld&) = delete;

    private:
        FileWriter& writer_;
        int holds_;
    };

protected:
    // The write itself, handed over now.
    virtual void Write(const std::filesystem::path& target, Job job, Done done) = 0;
    // Waits until every write handed over so far is done, then delivers.
    virtual void FlushHandedOver() = 0;

private:
    struct Held {
        std::filesystem::path target;
        Job job;
        Done done;
        bool kept = false;
    };
    void HandOverHeld();
    void LastHoldClosed();

    int holds_ = 0;
    bool keep_ = false;
    std::vector<Held> held_;
};

}  // namespace Tarvic::Platform
