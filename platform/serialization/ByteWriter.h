/*
 * Encodes numbers and names as bytes at the end of a string owned by the caller. Fixed-width
 * values go out lowest byte first, whatever the host's byte order, and the other methods build on
 * Byte and Varint.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Tarvic::Platform::Serialization {

// Appends the file's primitive encodings to a string.
class ByteWriter {
public:
    // The string is held by reference and must outlive the writer.
    explicit ByteWriter(std::string& out) : out_(out) {}

    void Byte(std::uint8_t value) { out_.push_back(static_cast<char>(value)); }

    // Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02.
    void Varint(std::uint32_t value) {
        while (value >= 0x80u) {
            Byte(static_cast<std::uint8_t>(value | 0x80u));
            value >>= 7;
        }
        Byte(static_cast<std::uint8_t>(value));
    }

    // Interleaves the signs so that small negatives stay short: 3 becomes 6 and -3 becomes 5.
    void ZigZag(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        Varint((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
    }

    void Fixed32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            Byte(static_cast<std::uint8_t>(value >> shift));
    }

    void Fixed64(std::uint64_t value) {
        for (int shift = 0; shift < 64; shift += 8)
            Byte(static_cast<std::uint8_t>(value >> shift));
    }

    void Float(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Fixed32(bits);
    }

    void Name(std::string_view name) {
        Varint(static_cast<std::uint32_t>(name.size()));
        out_.append(name);
    }

    // Includes whatever the string held before the writer was made.
    std::size_t Size() const { return out_.size(); }

private:
    std::string& out_;
};

}  // namespace Tarvic::Platform::Serialization
