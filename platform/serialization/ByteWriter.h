#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Tarvic::Platform::Serialization {

// Appends the file's primitive encodings to a string. The string grows in
// blocks and is cut to what was written by Done (or the destructor): read it
// only after one of them.
class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out_(out), used_(out.size()) {}
    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;
    ~ByteWriter() { Done(); }

    void Done() { out_.resize(used_); }

    void Byte(std::uint8_t value) { *Room(1) = static_cast<char>(value); }

    void Varint(std::uint32_t value) {
        char* at = Room(5);
        char* const start = at;
        while (value >= 0x80u) {
            *at++ = static_cast<char>(static_cast<std::uint8_t>(value | 0x80u));
            value >>= 7;
        }
        *at++ = static_cast<char>(static_cast<std::uint8_t>(value));
        used_ -= 5 - static_cast<std::size_t>(at - start);
    }

    void ZigZag(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        Varint((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
    }

    void Fixed32(std::uint32_t value) { PutFixed32(Room(4), value); }

    // The u32 LE into the four bytes at `at`.
    static void PutFixed32(char* at, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            *at++ = static_cast<char>(static_cast<std::uint8_t>(value >> shift));
    }

    void Fixed64(std::uint64_t value) {
        char* at = Room(8);
        for (int shift = 0; shift < 64; shift += 8)
            *at++ = static_cast<char>(static_cast<std::uint8_t>(value >> shift));
    }

    void Float(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Fixed32(bits);
    }

    void Name(std::string_view name) {
        Varint(static_cast<std::uint32_t>(name.size()));
        if (!name.empty())
            std::memcpy(Room(name.size()), name.data(), name.size());
    }

    std::size_t Size() const { return used_; }

private:
    // `count` bytes at the end, taken as written.
    char* Room(std::size_t count) {
        if (used_ + count > out_.size()) [[unlikely]]
            Grow(count);
        char* at = out_.data() + used_;
        used_ += count;
        return at;
    }
    // Out of line, so that the writes around it stay small enough to inline.
    [[gnu::noinline]] void Grow(std::size_t count) {
        out_.resize(std::max<std::size_t>(used_ + count, out_.size() * 2 + 256));
    }

    std::string& out_;
    std::size_t used_;
};

}  // namespace Tarvic::Platform::Serialization
