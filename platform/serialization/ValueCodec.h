#pragma once

#include <cstdint>
#include <vector>

#include "platform/DateTime.h"
#include "platform/serialization/ByteReader.h"
#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/Format.h"

namespace Tarvic::Platform::Serialization {

// The value encodings of Format.h, checked on reading.
class ValueCodec {
public:
    ValueCodec() = delete;

    // Ticks as they are (so the local date-time comes back the same, whatever
    // the zone is at the next start), then the kind.
    static void WriteDateTime(ByteWriter& writer, DateTime value) {
        writer.Fixed64(static_cast<std::uint64_t>(value.Ticks()));
        writer.Byte(static_cast<std::uint8_t>(value.Kind()));
    }

    // Refuses ticks outside 0001-01-01..9999-12-31 and unknown kinds.
    static DateTime ReadDateTime(ByteReader& reader);

    static bool ReadBool(ByteReader& reader);

    // An id of an object in a file of `objectCount` objects; 0 is "none".
    static std::uint32_t ReadId(ByteReader& reader, std::uint32_t objectCount) {
        const std::uint32_t id = reader.Varint();
        if (id > objectCount)
            reader.Fail("id " + std::to_string(id) + " refers past the last object (" +
                        std::to_string(objectCount) + ")");
        return id;
    }

    // Reads over one value, checking it as the reader would.
    static void Skip(ByteReader& reader, TypeTag tag, std::uint32_t objectCount);
};

}  // namespace Tarvic::Platform::Serialization
