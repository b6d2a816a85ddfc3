#pragma once

#include "platform/FileWriter.h"

namespace Tarvic::Platform {

// Writes at once, in the caller's frame, and tells `done` before Submit
// returns. For single-threaded builds, tools and tests.
class InlineFileWriter final : public FileWriter {
public:
    void DeliverFinished() override {}

protected:
    void Write(const std::filesystem::path& target, Job job, Done done) override;
    void FlushHandedOver() override {}
};

}  // namespace Tarvic::Platform
