#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "platform/FloatText.h"

namespace Tarvic::Platform::NumberText {

// The whole text as a number of type T, or nullopt: an optional '-' and
// digits (for floating types also a fraction or an exponent), with nothing
// before or after it (no blanks, no '+'). Out of T's range, or not finite,
// is nullopt too.
template <typename T>
std::optional<T> Parse(std::string_view text) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_floating_point_v<T>) {
        // Through the helper: not every standard library reads floats with
        // from_chars. It reads "inf" and "nan" too, which are no numbers here.
        std::optional<T> value;
        if constexpr (std::is_same_v<T, float>)
            value = FloatText::ParseFloat(text);
        else
            value = FloatText::ParseDouble(text);
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        return value;
    } else {
        T value{};
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || stop != end)
            return std::nullopt;
        return value;
    }
}

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// "WxH": two whole numbers from min to max joined by an 'x' ("1080x1920").
std::optional<Size> ParseSize(std::string_view text, int min, int max);

}  // namespace Tarvic::Platform::NumberText
