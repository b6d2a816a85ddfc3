/*
 * Converts between raw bytes and base64 text, three bytes to four characters, using one alphabet
 * and a reverse table built from it at compile time. Encode packs each group into 24 bits and
 * emits them six at a time, breaking lines as it goes. Decode walks the text once, carrying the
 * unfinished group and the padding seen so far, and leaves through Refuse at the first character
 * that cannot belong. A short last group is settled after the loop.
 */
#include "platform/Base64.h"

#include <array>
#include <cstdint>

namespace Tarvic::Platform::Base64 {

namespace {

constexpr std::string_view Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts Alphabet: 'A' gives 0, '/' gives 63, and a character outside it keeps the -1 that Decode
// tests for.
constexpr std::array<std::int8_t, 256> Values() {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < Alphabet.size(); ++i)
        values[static_cast<unsigned char>(Alphabet[i])] = static_cast<std::int8_t>(i);
    return values;
}

constexpr std::array<std::int8_t, 256> ValueOf = Values();

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::optional<std::string> Refuse(std::string* error, std::string why) {
    if (error != nullptr)
        *error = std::move(why);
    return std::nullopt;
}

}  // namespace

std::string Encode(std::string_view bytes, std::size_t lineLength) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + (lineLength > 0 ? bytes.size() / lineLength + 1 : 0));
    std::size_t column = 0;
    const auto put = [&](char c) {
        // The break goes in just before a character that would overflow the line, so text that
        // exactly fills its last line gets no trailing newline.
        if (lineLength > 0 && column == lineLength) {
            out += '\n';
            column = 0;
        }
        out += c;
        ++column;
    };
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t left = bytes.size() - at;
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]))
                              << 16;
        if (left > 1)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
        if (left > 2)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2]));
        put(Alphabet[(group >> 18) & 63]);
        put(Alphabet[(group >> 12) & 63]);
        // Bytes missing from the last group stay zero bits and show as padding: the single byte
        // "M" becomes "TQ==".
        put(left > 1 ? Alphabet[(group >> 6) & 63] : '=');
        put(left > 2 ? Alphabet[group & 63] : '=');
    }
    return out;
}

std::optional<std::string> Decode(std::string_view text, std::string* error) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int inGroup = 0;
    int padding = 0;
    std::size_t position = 0;
    for (const char c : text) {
        // Counts from 1 and includes white space, so an error names the place in the text as it
        // was given.
        ++position;
        if (IsSpace(c))
            continue;
        if (c == '=') {
            // Padding fills the last group only: after two or three characters.
            if (inGroup + padding < 2)
                return Refuse(error,
                              "padding \"=\" too early, at character " + std::to_string(position));
            ++padding;
            if (inGroup + padding > 4)
                return Refuse(error, "too much padding at character " + std::to_string(position));
            continue;
        }
        const std::int8_t value = ValueOf[static_cast<unsigned char>(c)];
        if (value < 0)
            return Refuse(error, "not base64: character " + std::to_string(position));
        if (padding > 0)
            return Refuse(error,
                          "text after the padding, at character " + std::to_string(position));
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++inGroup == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            inGroup = 0;
        }
    }
    // "TQ=" is refused here, since 2 + 1 is not 4. Text with no padding at all passes on to the
    // checks below.
    if (padding > 0 && inGroup + padding != 4)
        return Refuse(error, "the padding does not close a group");
    if (inGroup == 1)
        return Refuse(error, "the text stops in the middle of a group (cut short?)");
    // Two characters hold 12 bits: one byte and four spare bits, which are dropped. The shift
    // lines the byte up as in a full group.
    if (inGroup == 2) {
        group <<= 12;
        out += static_cast<char>((group >> 16) & 0xFF);
    } else if (inGroup == 3) {
        group <<= 6;
        out += static_cast<char>((group >> 16) & 0xFF);
        out += static_cast<char>((group >> 8) & 0xFF);
    }
    return out;
}

}  // namespace Tarvic::Platform::Base64
