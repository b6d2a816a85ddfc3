#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Tarvic::Platform::Serialization {

// What a field holds. The tag is written in the class table, once per field
// and file, so a reader can skip fields and classes it does not know. A new
// tag needs a new format version: old readers cannot skip what they cannot size.
enum class TypeTag : std::uint8_t {
    Bool = 1,        // one byte, 0 or 1
    Int32 = 2,       // zigzag LEB128; whole numbers and enumerations
    Float32 = 3,     // the four IEEE-754 bytes, little-endian, bit for bit
    DateTime = 4,    // ticks as 8 bytes little-endian, then the kind byte
    Object = 5,      // id of an owned object; 0 when there was none
    Reference = 6,   // id of an object owned elsewhere; 0 for none
    ObjectList = 7,  // count, then ids of owned objects
    SharedList = 8,  // count, then ids of shared objects (an id may repeat)
    Int32List = 9,   // count, then zigzag LEB128 numbers
};

// Name of a tag for messages and dumps; "tag N" for tags that do not exist.
std::string_view TagName(TypeTag tag);
bool IsKnownTag(std::uint8_t value);

// The file: a fixed header, then the body it describes.
//   magic        8 bytes  89 'T' 'V' 'G' 0D 0A 1A 0A
//   version      u32 LE   FormatVersion
//   body length  u32 LE   exactly the bytes that follow the header
//   body CRC-32  u32 LE   (IEEE polynomial, over the body only)
//
// The body ("varint" is unsigned LEB128 of at most 32 bits; a name is a
// varint length and 1..255 printable ASCII bytes):
//   class count                    varint
//     per class: name, field count varint, per field: name, tag byte
//   object count                   varint, at least 1
//     per object: id varint (1, 2, 3, ... in order), class index varint,
//                 then one value per field of its class, in table order
// Object 1 is the root. References are ids; 0 means none. Every object is
// written once: shared objects and the targets of pointers are ids too.
// The magic's CR LF, SUB and LF bytes show a file mangled as text.
inline constexpr std::string_view Magic{"\x89TVG\r\n\x1a\n", 8};
inline constexpr std::uint32_t FormatVersion = 1;
inline constexpr std::size_t HeaderSize = 20;

// Bounds for untrusted files. The writer keeps to them too, so that it never
// writes a file that the reader would refuse.
struct Limits {
    std::size_t maxFileSize = 4u * 1024u * 1024u;
    std::uint32_t maxObjects = 100'000;
    std::uint32_t maxClasses = 1024;
    std::uint32_t maxFieldsPerClass = 255;
    std::uint32_t maxNameLength = 255;
    // Longest chain of owners above an object (the root is at depth 0).
    std::uint32_t maxDepth = 64;
};

}  // namespace Tarvic::Platform::Serialization
