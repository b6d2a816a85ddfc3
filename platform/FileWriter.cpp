#include "platform/FileWriter.h"

#include <algorithm>
#include <utility>

namespace Tarvic::Platform {

void FileWriter::Submit(const std::filesystem::path& target, Job job, Done done) {
    if (holds_ == 0) {
        // What stayed kept is older: it goes first.
        HandOverHeld();
        Write(target, std::move(job), std::move(done));
        return;
    }
    // The newest content goes where the file's newest write stands: after
    // what was handed over before it.
    const auto older = std::find_if(held_.begin(), held_.end(),
                                    [&target](const Held& held) { return held.target == target; });
    if (older != held_.end())
        held_.erase(older);
    held_.push_back(Held{target, std::move(job), std::move(done)});
}

void FileWriter::Release() {
    if (holds_ > 0 && --holds_ == 0)
        LastHoldClosed();
}

void FileWriter::ReleaseKeeping() {
    if (holds_ == 0)
        return;
    // An outer hold may still be open: the last one to close keeps.
    keep_ = true;
    if (--holds_ == 0)
        LastHoldClosed();
}

void FileWriter::LastHoldClosed() {
    if (std::exchange(keep_, false)) {
        for (Held& write : held_)
            write.kept = true;
        return;
    }
    // Nothing new since what was kept: it stays so.
    if (std::all_of(held_.begin(), held_.end(), [](const Held& write) { return write.kept; }))
        return;
    HandOverHeld();
}

void FileWriter::Flush() {
    if (holds_ == 0)
        HandOverHeld();
    FlushHandedOver();
}

bool FileWriter::IsWaiting(const std::filesystem::path& target) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&target](const Held& write) { return write.target == target; });
}

void FileWriter::Withdraw(const std::filesystem::path& target) {
    std::erase_if(held_, [&target](const Held& write) { return write.target == target; });
}

void FileWriter::HandOver(const std::filesystem::path& target) {
    const auto waiting = std::find_if(held_.begin(), held_.end(), [&target](const Held& write) {
        return write.target == target;
    });
    if (waiting == held_.end())
        return;
    Held write = std::move(*waiting);
    held_.erase(waiting);
    Write(write.target, std::move(write.job), std::move(write.done));
}

void FileWriter::HandOverHeld() {
    std::vector<Held> held = std::exchange(held_, {});
    for (Held& write : held)
        Write(write.target, std::move(write.job), std::move(write.done));
}

FileWriter::Unheld::Unheld(FileWriter& writer) : writer_(writer), holds_(writer.holds_) {
    writer_.holds_ = 0;
    writer_.keep_ = false;
    writer_.HandOverHeld();
}

FileWriter::Unheld::~Unheld() {
    writer_.holds_ += holds_;
}

}  // namespace Tarvic::Platform
