#pragma once

#include "platform/FileWriter.h"

namespace Tarvic::Platform {

// Writes at once, in the caller's frame, and tells `done` before Submit
// returns. For single-threaded builds, tools and tests.
class InlineFileWriter final : public FileWriter {
public:
    void Submit(const std::filesystem::path& target, Job job, Done done) override;
    void DeliverFinished() override {}
    void Flush() override {}
};

}  // namespace Tarvic::Platform
