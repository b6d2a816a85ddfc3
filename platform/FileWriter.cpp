#include "platform/FileWriter.h"

#include <algorithm>
#include <utility>

namespace Tarvic::Platform {

void FileWriter::Submit(const std::filesystem::path& target, Job job, Done done) {
    if (holds_ == 0) {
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
        HandOverHeld();
}

void FileWriter::HandOverHeld() {
    std::vector<Held> held = std::exchange(held_, {});
    for (Held& write : held)
        Write(write.target, std::move(write.job), std::move(write.done));
}

FileWriter::Unheld::Unheld(FileWriter& writer) : writer_(writer), holds_(writer.holds_) {
    writer_.holds_ = 0;
    writer_.HandOverHeld();
}

FileWriter::Unheld::~Unheld() {
    writer_.holds_ += holds_;
}

}  // namespace Tarvic::Platform
