#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/serialization/Format.h"

namespace Tarvic::Platform::Serialization {

// The fixed header around a body: magic number, format version, body length
// and the body's CRC-32 (see Format.h).
class FileEnvelope {
public:
    FileEnvelope() = delete;

    // Appends a blank header to `out`; the body follows it. Gives where the
    // header starts.
    static std::size_t Begin(std::string& out);
    // Fills in the header that Begin left, for the body that now follows it.
    static void Finish(std::string& out, std::size_t headerStart,
                       std::uint32_t version = FormatVersion);
    // Header plus body in one string.
    static std::string Seal(std::string_view body, std::uint32_t version = FormatVersion);

    struct Opened {
        std::string_view body;
        std::uint32_t version = 0;
    };
    // Checks size, magic, version, length and checksum; throws FormatError
    // with the reason otherwise.
    static Opened Open(std::string_view file, const Limits& limits);
};

}  // namespace Tarvic::Platform::Serialization
