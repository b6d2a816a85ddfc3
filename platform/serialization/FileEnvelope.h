#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serialization/Format.h"

namespace Tarvic::Platform::Serialization {

// The fixed header around a body: magic number, format version, body length
// and the body's CRC-32 (see Format.h). The save file and the export file
// both wear it, each with its own magic; the magic defaults to the save's.
class FileEnvelope {
public:
    FileEnvelope() = delete;

    // Appends a blank header to `out`; the body follows it. Gives where the
    // header starts.
    static std::size_t Begin(std::string& out);
    // Fills in the header that Begin left, for the body that now follows it.
    static void Finish(std::string& out, std::size_t headerStart,
                       std::uint32_t version = FormatVersion, std::string_view magic = Magic);
    // Header plus body in one string.
    static std::string Seal(std::string_view body, std::uint32_t version = FormatVersion,
                            std::string_view magic = Magic);

    // What is wrong with an envelope, in the order it is checked; each kind
    // of file words it for its reader.
    enum class Fault {
        none,
        truncatedHeader,  // the start of the magic, then nothing
        wrongMagic,
        versionZero,
        newerVersion,
        truncatedBody,
        trailingBytes,
        badChecksum,
    };
    struct Opened {
        std::string_view body;
        std::uint32_t version = 0;
        Fault fault = Fault::none;
        std::uint32_t length = 0;  // the body length the header gives
        std::size_t present = 0;   // the bytes after the header
    };
    static Opened Check(std::string_view file, std::string_view magic, std::uint32_t newestVersion);
    // The version a file with this magic gives in its header, nothing checked
    // beyond that; none for a file too short or with another magic.
    static std::optional<std::uint32_t> Version(std::string_view file,
                                                std::string_view magic = Magic);

    // A save's envelope: size and Check, throwing FormatError with the reason
    // worded for a save.
    static Opened Open(std::string_view file, const Limits& limits);
};

}  // namespace Tarvic::Platform::Serialization
