#include "platform/InlineFileWriter.h"

namespace Tarvic::Platform {

void InlineFileWriter::Write(const std::filesystem::path&, Job job, Done done) {
    Failure failure;
    const bool ok = job(failure);
    if (done)
        done(ok, failure);
}

}  // namespace Tarvic::Platform
