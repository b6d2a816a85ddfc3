#include "frontends/web/PageFileWriter.h"

#include <utility>

#include "frontends/web/PageCalls.h"

namespace Tarvic::Frontends::Web {

void PageFileWriter::Write(const std::filesystem::path& target, Job job, Done done) {
    inline_.Submit(target, std::move(job), std::move(done));
    // Even a failed write may have moved files (the backup): the storage
    // takes the directory as it is now.
    tarvic_page_store();
}

}  // namespace Tarvic::Frontends::Web
