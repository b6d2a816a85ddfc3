// The checksum every file carries: the IEEE CRC-32 of zip and PNG, whichever
// way the machine computes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/serialization/Crc32.h"

namespace Tarvic::Platform::Serialization {
namespace {

TEST(Crc32Test, KnownValues) {
    EXPECT_EQ(Crc32(""), 0x00000000u);
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(Crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    // Long enough for the folding path: 1000 bytes of 'a'.
    EXPECT_EQ(Crc32(std::string(1000, 'a')), Crc32ByTables(std::string(1000, 'a')));
}

// Every length around the fast path's steps (16, 64 bytes) and its tail,
// at every start within a word, on random bytes.
TEST(Crc32Test, FastPathMatchesTheTables) {
    std::mt19937 random(21);
    std::string bytes(700, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFFu);
    for (std::size_t start = 0; start < 8; ++start) {
        for (std::size_t length = 0; start + length <= bytes.size(); ++length) {
            const std::string_view slice = std::string_view(bytes).substr(start, length);
            ASSERT_EQ(Crc32(slice), Crc32ByTables(slice))
                << "start " << start << ", length " << length;
        }
    }
}

}  // namespace
}  // namespace Tarvic::Platform::Serialization
