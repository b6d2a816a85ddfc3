#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Tarvic::Engine {

// How wide one line of text is, in reference units, for the layouts that fit
// an element to its text. A front end that draws with fonts installs its own
// measure while it draws; without one (the terminal, scripts) an estimate
// from the font size stands in, which is all a text rendering needs.
class TextMeasure {
public:
    using Function = std::function<float(std::string_view text, float fontSize, bool bold)>;

    TextMeasure() = delete;

    // `owner` identifies the measure, so that only its owner takes it away;
    // the newest serves, and when it goes the one installed before it.
    static void Install(const void* owner, Function measure);
    static void Uninstall(const void* owner);

    static float Width(std::string_view text, float fontSize, bool bold);
    // The estimate: an average glyph width per character.
    static float Estimate(std::string_view text, float fontSize, bool bold);
    // Changes whenever the measure does: a layout fitted with another is stale.
    static std::uint64_t Generation();
};

}  // namespace Tarvic::Engine
