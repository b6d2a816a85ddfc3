#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvic::Engine {

// An sRGB colour with alpha, one byte a channel.
struct Colour {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    static constexpr Colour White() { return {255, 255, 255, 255}; }
    static constexpr Colour Black() { return {0, 0, 0, 255}; }
    static constexpr Colour Clear() { return {0, 0, 0, 0}; }

    // "#RRGGBB" or "#RRGGBBAA", hex digits in either case; nullopt for anything else.
    static std::optional<Colour> Parse(std::string_view text);
    // "#RRGGBBAA", upper case.
    std::string ToHex() const;

    bool operator==(const Colour&) const = default;
};

}  // namespace Tarvic::Engine
