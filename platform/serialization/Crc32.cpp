/*
 * Computes a CRC-32 checksum from lookup tables built at compile time. The main loop folds in
 * eight bytes per step, and a bytewise loop handles the rest.
 */
#include "platform/serialization/Crc32.h"

#include <array>
#include <cstddef>

namespace Tarvic::Platform::Serialization {

namespace {

// Eight tables, so that the loop eats eight bytes a step.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table 0 holds the effect of one byte. Table t holds that of the same byte followed by t zero
// bytes, derived by pushing the previous table's entry through one more.
constexpr Tables MakeTables() {
    Tables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::size_t t = 1; t < 8; ++t) {
        for (std::size_t n = 0; n < 256; ++n) {
            const std::uint32_t previous = tables[t - 1][n];
            tables[t][n] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    }
    return tables;
}

constexpr Tables tables = MakeTables();

std::uint32_t ByteAt(std::string_view bytes, std::size_t index) {
    // Without the unsigned cast, a byte from 0x80 up could sign-extend and spoil the upper bits.
    return static_cast<std::uint8_t>(bytes[index]);
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        // The running value overlaps only the first four bytes.
        const std::uint32_t low = crc ^ (ByteAt(bytes, i) | ByteAt(bytes, i + 1) << 8 |
                                         ByteAt(bytes, i + 2) << 16 | ByteAt(bytes, i + 3) << 24);
        const std::uint32_t high = ByteAt(bytes, i + 4) | ByteAt(bytes, i + 5) << 8 |
                                   ByteAt(bytes, i + 6) << 16 | ByteAt(bytes, i + 7) << 24;
        // The first byte has seven after it, hence table 7, and the last has none, hence table 0.
        crc = tables[7][low & 0xFFu] ^ tables[6][(low >> 8) & 0xFFu] ^
              tables[5][(low >> 16) & 0xFFu] ^ tables[4][low >> 24] ^ tables[3][high & 0xFFu] ^
              tables[2][(high >> 8) & 0xFFu] ^ tables[1][(high >> 16) & 0xFFu] ^
              tables[0][high >> 24];
    }
    // Takes the last 0 to 7 bytes: 13 bytes make one step above and five here.
    for (; i < bytes.size(); ++i)
        crc = tables[0][(crc ^ ByteAt(bytes, i)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace Tarvic::Platform::Serialization
