/*
 * Wraps a body in a header and checks that header on the way back. After the magic come the
 * version at offset 8, the body length at 12 and the body's checksum at 16, each little-endian. To
 * write in place, call Begin, append the body, then call Finish with the offset that Begin
 * returned; Seal does this for a finished body.
 */
#include "platform/serialization/FileEnvelope.h"

#include <algorithm>

#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/Crc32.h"
#include "platform/serialization/FormatError.h"

namespace Tarvic::Platform::Serialization {

namespace {

// The caller makes sure that four bytes exist at the offset.
std::uint32_t Fixed32At(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[offset + i]))
                 << (8 * i);
    return value;
}

void PutFixed32(std::string& out, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        out[offset + i] = static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

// The string may already hold data, so the header's position is returned. The zeros hold its place
// until the body is known.
std::size_t FileEnvelope::Begin(std::string& out) {
    const std::size_t start = out.size();
    out.append(HeaderSize, '\0');
    return start;
}

void FileEnvelope::Finish(std::string& out, std::size_t headerStart, std::uint32_t version) {
    const std::size_t bodyStart = headerStart + HeaderSize;
    // Everything from here to the end of the string counts as the body, so it must be complete by
    // now. The writes below keep the string's length, so this view stays valid.
    const std::string_view body = std::string_view(out).substr(bodyStart);
    out.replace(headerStart, Magic.size(), Magic);
    PutFixed32(out, headerStart + 8, version);
    PutFixed32(out, headerStart + 12, static_cast<std::uint32_t>(body.size()));
    // Covers the body only, not the header fields.
    PutFixed32(out, headerStart + 16, Crc32(body));
}

std::string FileEnvelope::Seal(std::string_view body, std::uint32_t version) {
    std::string out;
    out.reserve(HeaderSize + body.size());
    const std::size_t start = Begin(out);
    out.append(body);
    Finish(out, start, version);
    return out;
}

FileEnvelope::Opened FileEnvelope::Open(std::string_view file, const Limits& limits) {
    if (file.empty())
        throw FormatError("the file is empty");
    // Refused before the checksum has to run over all of it.
    if (file.size() > limits.maxFileSize)
        throw FormatError("the file has " + std::to_string(file.size()) + " bytes, more than the " +
                          std::to_string(limits.maxFileSize) + " a save may have");
    if (file.size() < HeaderSize || file.substr(0, Magic.size()) != Magic) {
        // A short file that agrees with the magic as far as it goes counts as cut off, for example
        // one holding just its first three bytes. Anything else is a foreign file.
        if (file.substr(0, std::min(file.size(), Magic.size())) == Magic.substr(0, file.size()))
            throw FormatError("the file is truncated: " + std::to_string(file.size()) +
                              " bytes, shorter than the header");
        throw FormatError("the file is not a save of this game (wrong magic number)");
    }
    const std::uint32_t version = Fixed32At(file, 8);
    // Zero is never a valid version.
    if (version == 0 || version > FormatVersion)
        throw FormatError("the file has format version " + std::to_string(version) +
                          (version > FormatVersion ? ", written by a newer game;" : ";") +
                          " this game reads version " + std::to_string(FormatVersion));
    const std::uint32_t length = Fixed32At(file, 12);
    const std::size_t present = file.size() - HeaderSize;
    // The length must match exactly. With 100 announced and 90 present the file is cut short; with
    // 90 announced and 100 present, 10 bytes are left over. Testing this case first keeps the
    // subtraction below from wrapping.
    if (length > present)
        throw FormatError("the file is truncated: its header announces " + std::to_string(length) +
                          " body bytes, " + std::to_string(present) + " are there");
    if (length < present)
        throw FormatError("the file has " + ByteCount(present - length) + " after its end");
    const std::string_view body = file.substr(HeaderSize);
    // Comes last, as it needs the exact extent of the body.
    if (Crc32(body) != Fixed32At(file, 16))
        throw FormatError("the file is damaged: its checksum does not match its content");
    return Opened{body, version};
}

}  // namespace Tarvic::Platform::Serialization
