/*
 * Converts colours between hex text and four channel bytes; ToHex writes the alpha out each time,
 * so Parse reads its result back to the same colour.
 */
#include "engine/Colour.h"

#include <array>

namespace Tarvic::Engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Colour> Colour::Parse(std::string_view text) {
    // With one '#' and three or four whole pairs, the loop below cannot read past the end.
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text.front() != '#')
        return std::nullopt;
    // Alpha stays 255 when the text has only three pairs.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = HexDigit(text[1 + i * 2]);
        const int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "#FF8000", i = 1 reads '8' and '0': 8 * 16 + 0 = 128.
        channels[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Colour{channels[0], channels[1], channels[2], channels[3]};
}

std::string Colour::ToHex() const {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (const std::uint8_t channel : {r, g, b, a}) {
        out += Digits[channel >> 4];
        out += Digits[channel & 0x0F];
    }
    return out;
}

}  // namespace Tarvic::Engine
