#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileWriter.h"

namespace Tarvic::Platform {

// The text this process knows a file of its own to hold: what it read from
// it, or last handed over for it, until a write of it fails. Writing the same
// text again would cost two flushes of the disk for nothing, so it is left
// out. Known from memory, never by reading the file back.
class WrittenText {
public:
    // The file was read and holds `text`.
    void Read(std::string text);
    // Nothing is known of the file (missing, moved aside, or written by others).
    void Forget();
    bool Holds(std::string_view text) const;

    // Hands the write of `text` to `file` over to the platform's file writer,
    // unless the file holds it already; false when it was left out. `done`
    // hears how a write went (never for one left out).
    bool Write(const std::filesystem::path& file, std::string text, FileWriter::Done done);

private:
    // Shared with the outcome of writes still on their way: a failure makes
    // the content unknown, so that the next write goes out.
    std::shared_ptr<std::optional<std::string>> known_ =
        std::make_shared<std::optional<std::string>>();
};

}  // namespace Tarvic::Platform
