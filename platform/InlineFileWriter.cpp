#include "platform/InlineFileWriter.h"

namespace Tarvic::Platform {

void InlineFileWriter::Write(const std::filesystem::path&, Job job, Done done) {
    std::string error;
    const bool ok = job(error);
    if (done)
        done(ok, error);
}

}  // namespace Tarvic::Platform
