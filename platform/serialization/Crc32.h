#pragma once

#include <cstdint>
#include <string_view>

namespace Tarvic::Platform::Serialization {

// CRC-32 with the IEEE polynomial (the one of zip and PNG).
std::uint32_t Crc32(std::string_view bytes);
// The same, always through the tables: what the fast path is checked against.
std::uint32_t Crc32ByTables(std::string_view bytes);

}  // namespace Tarvic::Platform::Serialization
