#include "platform/WrittenText.h"

#include <utility>

#include "platform/Files.h"
#include "platform/Services.h"

namespace Tarvic::Platform {

void WrittenText::Read(std::string text) {
    *known_ = std::move(text);
}

void WrittenText::Forget() {
    known_->reset();
}

bool WrittenText::Holds(std::string_view text) const {
    return known_->has_value() && **known_ == text;
}

bool WrittenText::Write(const std::filesystem::path& file, std::string text,
                        FileWriter::Done done) {
    if (Holds(text))
        return false;
    *known_ = text;
    Services::GetFileWriter().Submit(
        file,
        [file, text = std::move(text)](Failure& failure) {
            return Files::WriteAtomically(file, text, &failure);
        },
        [known = known_, done = std::move(done)](bool ok, const Failure& failure) {
            if (!ok)
                known->reset();
            if (done)
                done(ok, failure);
        });
    return true;
}

}  // namespace Tarvic::Platform
