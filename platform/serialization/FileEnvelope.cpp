#include "platform/serialization/FileEnvelope.h"

#include <algorithm>

#include "platform/serialization/ByteReader.h"
#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/Crc32.h"
#include "platform/serialization/FormatError.h"

namespace Tarvic::Platform::Serialization {

namespace {

void PutAt(std::string& out, std::size_t offset, std::uint32_t value) {
    ByteWriter::PutFixed32(out.data() + offset, value);
}

}  // namespace

// The string may already hold data, so the header's position is returned. The zeros hold its place
// until the body is known.
std::size_t FileEnvelope::Begin(std::string& out) {
    const std::size_t start = out.size();
    out.append(HeaderSize, '\0');
    return start;
}

void FileEnvelope::Finish(std::string& out, std::size_t headerStart, std::uint32_t version,
                          std::string_view magic) {
    const std::size_t bodyStart = headerStart + HeaderSize;
    const std::string_view body = std::string_view(out).substr(bodyStart);
    out.replace(headerStart, magic.size(), magic);
    PutAt(out, headerStart + 8, version);
    PutAt(out, headerStart + 12, static_cast<std::uint32_t>(body.size()));
    PutAt(out, headerStart + 16, Crc32(body));
}

std::string FileEnvelope::Seal(std::string_view body, std::uint32_t version,
                               std::string_view magic) {
    std::string out;
    out.reserve(HeaderSize + body.size());
    const std::size_t start = Begin(out);
    out.append(body);
    Finish(out, start, version, magic);
    return out;
}

FileEnvelope::Opened FileEnvelope::Check(std::string_view file, std::string_view magic,
                                         std::uint32_t newestVersion) {
    Opened opened;
    if (file.size() < HeaderSize || file.substr(0, magic.size()) != magic) {
        const bool started = !file.empty() && file.substr(0, std::min(file.size(), magic.size())) ==
                                                  magic.substr(0, file.size());
        opened.fault = started ? Fault::truncatedHeader : Fault::wrongMagic;
        return opened;
    }
    opened.version = ByteReader::Fixed32At(file, 8);
    opened.length = ByteReader::Fixed32At(file, 12);
    opened.present = file.size() - HeaderSize;
    if (opened.version == 0)
        opened.fault = Fault::versionZero;
    else if (opened.version > newestVersion)
        opened.fault = Fault::newerVersion;
    else if (opened.length > opened.present)
        opened.fault = Fault::truncatedBody;
    else if (opened.length < opened.present)
        opened.fault = Fault::trailingBytes;
    else if (Crc32(file.substr(HeaderSize)) != ByteReader::Fixed32At(file, 16))
        opened.fault = Fault::badChecksum;
    else
        opened.body = file.substr(HeaderSize);
    return opened;
}

std::optional<std::uint32_t> FileEnvelope::Version(std::string_view file, std::string_view magic) {
    if (file.size() < HeaderSize || file.substr(0, magic.size()) != magic)
        return std::nullopt;
    return ByteReader::Fixed32At(file, 8);
}

FileEnvelope::Opened FileEnvelope::Open(std::string_view file, const Limits& limits) {
    if (file.empty())
        throw FormatError("the file is empty");
    if (file.size() > limits.maxFileSize)
        throw FormatError("the file has " + std::to_string(file.size()) + " bytes, more than the " +
                          std::to_string(limits.maxFileSize) + " a save may have");
    const Opened opened = Check(file, Magic, FormatVersion);
    const std::uint32_t version = opened.version;
    switch (opened.fault) {
        case Fault::none:
            return opened;
        case Fault::truncatedHeader:
            throw FormatError("the file is truncated: " + std::to_string(file.size()) +
                              " bytes, shorter than the header");
        case Fault::wrongMagic:
            throw FormatError("the file is not a save of this game (wrong magic number)");
        case Fault::versionZero:
        case Fault::newerVersion:
            throw FormatError("the file has format version " + std::to_string(version) +
                              (version > FormatVersion ? ", written by a newer game;" : ";") +
                              " this game reads version " + std::to_string(FormatVersion));
        case Fault::truncatedBody:
            throw FormatError("the file is truncated: its header announces " +
                              std::to_string(opened.length) + " body bytes, " +
                              std::to_string(opened.present) + " are there");
        case Fault::trailingBytes:
            throw FormatError("the file has " + ByteCount(opened.present - opened.length) +
                              " after its end");
        case Fault::badChecksum:
            break;
    }
    throw FormatError("the file is damaged: its checksum does not match its content");
}

}  // namespace Tarvic::Platform::Serialization
