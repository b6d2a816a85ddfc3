/*
 * Turns type tags into names for messages and tells whether a raw byte is a defined tag.
 */
#include "platform/serialization/Format.h"

namespace Tarvic::Platform::Serialization {

std::string_view TagName(TypeTag tag) {
    switch (tag) {
        case TypeTag::Bool:
            return "bool";
        case TypeTag::Int32:
            return "int32";
        case TypeTag::Float32:
            return "float32";
        case TypeTag::DateTime:
            return "datetime";
        case TypeTag::Object:
            return "object";
        case TypeTag::Reference:
            return "reference";
        case TypeTag::ObjectList:
            return "object list";
        case TypeTag::SharedList:
            return "shared list";
        case TypeTag::Int32List:
            return "int32 list";
    }
    return "unknown tag";
}

bool IsKnownTag(std::uint8_t value) {
    // Holds only while the tags run without gaps from Bool = 1 to Int32List = 9, so 0 and 10 fail.
    // A tag added after Int32List needs the upper bound moved.
    return value >= static_cast<std::uint8_t>(TypeTag::Bool) &&
           value <= static_cast<std::uint8_t>(TypeTag::Int32List);
}

}  // namespace Tarvic::Platform::Serialization
