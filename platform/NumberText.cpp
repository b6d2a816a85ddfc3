/*
 * Splits at the first 'x' and leaves both halves to Parse, so "10x20x30" is refused because
 * "20x30" is not one whole number.
 */
#include "platform/NumberText.h"

namespace Tarvic::Platform::NumberText {

std::optional<Size> ParseSize(std::string_view text, int min, int max) {
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto width = Parse<int>(text.substr(0, x));
    const auto height = Parse<int>(text.substr(x + 1));
    if (!width || !height || *width < min || *width > max || *height < min || *height > max)
        return std::nullopt;
    return Size{*width, *height};
}

}  // namespace Tarvic::Platform::NumberText
