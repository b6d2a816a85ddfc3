/*
 * Reads single values and refuses bytes that no valid value has, so callers get only checked
 * results. Skip moves the reader past a value by its tag, using the same Read functions where
 * there is something to check.
 */
#include "platform/serialization/ValueCodec.h"

#include <string>

namespace Tarvic::Platform::Serialization {

// The ticks are stored unsigned; with the top bit set they turn negative here and fail the range
// check. Zero and MaxTicks itself are accepted.
DateTime ValueCodec::ReadDateTime(ByteReader& reader) {
    const auto ticks = static_cast<std::int64_t>(reader.Fixed64());
    const std::uint8_t kind = reader.Byte();
    if (ticks < 0 || ticks > DateTime::MaxTicks)
        reader.Fail("a date-time has " + std::to_string(ticks) + " ticks, outside the calendar");
    // Relies on Local being the highest enumerator; a kind added after it would be refused here.
    if (kind > static_cast<std::uint8_t>(DateTimeKind::Local))
        reader.Fail("a date-time has the unknown kind " + std::to_string(kind));
    return DateTime(ticks, static_cast<DateTimeKind>(kind));
}

bool ValueCodec::ReadBool(ByteReader& reader) {
    const std::uint8_t value = reader.Byte();
    // A byte of 2 is an error, not another way to say true.
    if (value > 1)
        reader.Fail("a bool holds " + std::to_string(value));
    return value == 1;
}

void ValueCodec::Skip(ByteReader& reader, TypeTag tag, std::uint32_t objectCount) {
    switch (tag) {
        case TypeTag::Bool:
            ReadBool(reader);
            return;
        case TypeTag::Int32:
            reader.ZigZag();
            return;
        // Any four bytes make a float, so there is nothing to check.
        case TypeTag::Float32:
            reader.Fixed32();
            return;
        case TypeTag::DateTime:
            ReadDateTime(reader);
            return;
        case TypeTag::Object:
        case TypeTag::Reference:
            ReadId(reader, objectCount);
            return;
        case TypeTag::ObjectList:
        case TypeTag::SharedList: {
            const std::uint32_t count = reader.Count(1, "list element");
            for (std::uint32_t i = 0; i < count; ++i) {
                // Same rule as for dumping a list: 0 is allowed for a single id but not for an
                // element.
                if (ReadId(reader, objectCount) == 0)
                    reader.Fail("a list holds the id 0");
            }
            return;
        }
        case TypeTag::Int32List: {
            const std::uint32_t count = reader.Count(1, "list element");
            for (std::uint32_t i = 0; i < count; ++i)
                reader.ZigZag();
            return;
        }
    }
    reader.Fail("unknown type tag");
}

}  // namespace Tarvic::Platform::Serialization
