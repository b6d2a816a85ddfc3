#include "platform/serialization/Crc32.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TARVIC_CRC_CLMUL 1
#endif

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

// Eight bytes a step through the tables; `crc` as it stands between bytes.
std::uint32_t Tables8(std::uint32_t crc, std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint32_t low = crc ^ (ByteAt(bytes, i) | ByteAt(bytes, i + 1) << 8 |
                                         ByteAt(bytes, i + 2) << 16 | ByteAt(bytes, i + 3) << 24);
        const std::uint32_t high = ByteAt(bytes, i + 4) | ByteAt(bytes, i + 5) << 8 |
                                   ByteAt(bytes, i + 6) << 16 | ByteAt(bytes, i + 7) << 24;
        crc = tables[7][low & 0xFFu] ^ tables[6][(low >> 8) & 0xFFu] ^
              tables[5][(low >> 16) & 0xFFu] ^ tables[4][low >> 24] ^ tables[3][high & 0xFFu] ^
              tables[2][(high >> 8) & 0xFFu] ^ tables[1][(high >> 16) & 0xFFu] ^
              tables[0][high >> 24];
    }
    for (; i < bytes.size(); ++i)
        crc = tables[0][(crc ^ ByteAt(bytes, i)) & 0xFFu] ^ (crc >> 8);
    return crc;
}

#ifdef TARVIC_CRC_CLMUL

// Carry-less multiplication folds 64 bytes a step (the method of Intel's
// paper "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ"),
// with the constants of the reflected IEEE polynomial. `bytes` holds a
// multiple of 16 bytes, at least 64.
[[gnu::target("pclmul,sse4.1")]] inline __m128i Fold(__m128i value, __m128i constants) {
    return _mm_xor_si128(_mm_clmulepi64_si128(value, constants, 0x00),
                         _mm_clmulepi64_si128(value, constants, 0x11));
}

[[gnu::target("pclmul,sse4.1")]] std::uint32_t Folded(std::uint32_t crc, std::string_view bytes) {
    const auto load = [&](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    };
    __m128i x1 = _mm_xor_si128(load(0), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(16);
    __m128i x3 = load(32);
    __m128i x4 = load(48);
    std::size_t at = 64;
    const __m128i r2r1 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
    for (; at + 64 <= bytes.size(); at += 64) {
        x1 = _mm_xor_si128(Fold(x1, r2r1), load(at));
        x2 = _mm_xor_si128(Fold(x2, r2r1), load(at + 16));
        x3 = _mm_xor_si128(Fold(x3, r2r1), load(at + 32));
        x4 = _mm_xor_si128(Fold(x4, r2r1), load(at + 48));
    }
    const __m128i r4r3 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
    x1 = _mm_xor_si128(Fold(x1, r4r3), x2);
    x1 = _mm_xor_si128(Fold(x1, r4r3), x3);
    x1 = _mm_xor_si128(Fold(x1, r4r3), x4);
    for (; at + 16 <= bytes.size(); at += 16)
        x1 = _mm_xor_si128(Fold(x1, r4r3), load(at));

    // 128 bits to 64, then to 32, then Barrett's reduction to the CRC.
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, r4r3, 0x10), _mm_srli_si128(x1, 8));
    const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
    const __m128i r5 = _mm_set_epi64x(0, 0x163cd6124);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, mask32), r5, 0x00),
                       _mm_srli_si128(x1, 4));
    const __m128i poly = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

bool HasClmul() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

#endif

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
#ifdef TARVIC_CRC_CLMUL
    if (bytes.size() >= 64 && HasClmul()) {
        const std::size_t folded = bytes.size() & ~std::size_t{15};
        crc = Folded(crc, bytes.substr(0, folded));
        bytes.remove_prefix(folded);
    }
#endif
    return Tables8(crc, bytes) ^ 0xFFFFFFFFu;
}

std::uint32_t Crc32ByTables(std::string_view bytes) {
    return Tables8(0xFFFFFFFFu, bytes) ^ 0xFFFFFFFFu;
}

}  // namespace Tarvic::Platform::Serialization
