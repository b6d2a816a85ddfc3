#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/serialization/FormatError.h"

namespace Tarvic::Platform::Serialization {

// Reads the primitive encodings from untrusted bytes. Every read checks that
// the bytes are there and well formed, and throws FormatError otherwise.
class ByteReader {
public:
    ByteReader(std::string_view bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position) {}

    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }

    std::uint8_t Byte() {
        Need(1);
        return static_cast<std::uint8_t>(bytes_[position_++]);
    }

    // At most five bytes, and the value must fit 32 bits.
    [[gnu::always_inline]] std::uint32_t Varint() {
        // Most are one byte, ids past 127 two.
        if (position_ < bytes_.size()) [[likely]] {
            const auto first = static_cast<std::uint8_t>(bytes_[position_]);
            if (first < 0x80u) {
                ++position_;
                return first;
            }
            if (position_ + 1 < bytes_.size()) {
                const auto second = static_cast<std::uint8_t>(bytes_[position_ + 1]);
                if (second < 0x80u) {
                    position_ += 2;
                    return (first & 0x7Fu) | static_cast<std::uint32_t>(second) << 7;
                }
            }
        }
        return LongVarint();
    }

    std::int32_t ZigZag() {
        const std::uint32_t bits = Varint();
        return static_cast<std::int32_t>((bits >> 1) ^ (0u - (bits & 1u)));
    }

    std::uint32_t Fixed32() {
        Need(4);
        const std::uint32_t value = Fixed32At(bytes_, position_);
        position_ += 4;
        return value;
    }

    // The u32 LE at `offset`; the caller has made sure the four bytes are there.
    static std::uint32_t Fixed32At(std::string_view bytes, std::size_t offset) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[offset + i]))
                     << (8 * i);
        return value;
    }

    std::uint64_t Fixed64() {
        Need(8);
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 8)
            value |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[position_++]))
                     << shift;
        return value;
    }

    float Float() {
        const std::uint32_t bits = Fixed32();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A count of items that take at least `minItemSize` bytes each: it can
    // never claim more items than the bytes left could hold.
    [[gnu::always_inline]] std::uint32_t Count(std::size_t minItemSize, std::string_view what) {
        const std::uint32_t count = Varint();
        if (static_cast<std::size_t>(count) > Remaining() / minItemSize)
            FailCount(count, what);
        return count;
    }

    // A class or field name: 1..maxLength printable ASCII characters, no spaces.
    std::string_view Name(std::uint32_t maxLength, std::string_view what) {
        const std::uint32_t length = Varint();
        if (length == 0 || length > maxLength)
            Fail(std::string(what) + " name has length " + std::to_string(length));
        Need(length);
        const std::string_view name = bytes_.substr(position_, length);
        for (const char c : name) {
            if (c <= ' ' || c > '~')
                Fail(std::string(what) + " name holds a byte that is not printable");
        }
        position_ += length;
        return name;
    }

    [[noreturn]] void Fail(const std::string& why) const {
        throw FormatError(why + " (at byte " + std::to_string(position_) + " of the body)");
    }

private:
    [[noreturn, gnu::noinline, gnu::cold]] void FailCount(std::uint32_t count,
                                                          std::string_view what) const {
        Fail(std::string(what) + " count " + std::to_string(count) + " is more than the " +
             std::to_string(Remaining()) + " bytes left can hold");
    }

    [[gnu::noinline]] std::uint32_t LongVarint() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t byte = Byte();
            if (shift == 28 && (byte & 0xF0u) != 0)
                Fail("a number is longer than 32 bits");
            value |= static_cast<std::uint32_t>(byte & 0x7Fu) << shift;
            if ((byte & 0x80u) == 0)
                return value;
        }
        Fail("a number is longer than 32 bits");
    }

    void Need(std::size_t count) const {
        if (count > Remaining())
            Fail("the body ends too early");
    }

    std::string_view bytes_;
    std::size_t position_;
};

}  // namespace Tarvic::Platform::Serialization
