#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tarvic::Platform {

// Numbers as text and back, exactly: the shortest text that reads back as
// the same value, in the form std::to_chars gives it ("0.1", "1e+20",
// "-0", "inf", "nan"), and a reader of what std::from_chars takes (an
// optional '-', digits with an optional point and exponent, "inf",
// "infinity", "nan"; no blanks, no '+'). Built on the C library's printf
// and strtod, so that every standard library the game is built with gives
// the same texts, also those without floating-point to_chars.
class FloatText {
public:
    static std::string Format(float value);
    static std::string Format(double value);

    // The value of the whole text; nullopt when it is not all one number or
    // is out of range.
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
    // The number at the start of the text: how many characters it takes (0
    // when none) and its value in `value`.
    static std::size_t ReadFloat(std::string_view text, float& value);
    static std::size_t ReadDouble(std::string_view text, double& value);
};

}  // namespace Tarvic::Platform
