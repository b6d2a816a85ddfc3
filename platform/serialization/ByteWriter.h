#pragma once

#include <algorithm>
#include <bit>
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

    // Inlined: a save writes a few thousand, most of one byte.
    [[gnu::always_inline]] void Varint(std::uint32_t value) {
        char* at = Room(5);
        char* const start = at;
        while (value >= 0x80u) {
            *at++ = static_cast<char>(static_cast<std::uint8_t>(value | 0x80u));
            value >>= 7;
        }
        *at++ = static_cast<char>(static_cast<std::uint8_t>(value));
        used_ -= 5 - static_cast<std::size_t>(at - start);
    }

    [[gnu::always_inline]] void ZigZag(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        Varint((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
    }

    [[gnu::always_inline]] void Fixed32(std::uint32_t value) { PutFixed32(Room(4), value); }

    // The u32 LE into the four bytes at `at`.
    [[gnu::always_inline]] static void PutFixed32(char* at, std::uint32_t value) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &value, sizeof value);
        } else {
            for (int shift = 0; shift < 32; shift += 8)
                *at++ = static_cast<char>(static_cast<std::uint8_t>(value >> shift));
        }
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

    void Bytes(std::string_view bytes) {
        if (!bytes.empty())
            std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    }

    std::size_t Size() const { return used_; }
    // What was written from `start` on, valid until the next write.
    std::string_view Written(std::size_t start) const {
        return std::string_view(out_.data() + start, used_ - start);
    }
    // Forgets what was written from `size` on.
    void Truncate(std::size_t size) { used_ = std::min(used_, size); }
    // Puts `bytes` in at `at`, before what was written from there.
    void Insert(std::size_t at, std::string_view bytes) {
        Done();
        out_.insert(at, bytes);
        used_ = out_.size();
    }

private:
    // `count` bytes at the end, taken as written.
    [[gnu::always_inline]] char* Room(std::size_t count) {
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
