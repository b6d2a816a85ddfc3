#pragma once

#include "platform/InlineFileWriter.h"

namespace Tarvic::Frontends::Web {

// The data directory's writes in the page: each done at once, in the frame
// (the page has no threads), then written through to the browser's storage,
// so that a page killed right after a save (a phone ends background pages
// without warning) still has it. The page coalesces the writes that come
// while one is on its way.
class PageFileWriter final : public Platform::FileWriter {
public:
    void DeliverFinished() override {}

protected:
    void Write(const std::filesystem::path& target, Job job, Done done) override;
    void FlushHandedOver() override {}

private:
    Platform::InlineFileWriter inline_;
};

}  // namespace Tarvic::Frontends::Web
