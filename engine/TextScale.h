#pragma once

#include <array>
#include <cstdint>

namespace Tarvic::Engine {

// The player's text size: one factor on every font size the data files give,
// applied where text is measured and laid out (TextLabel::FontSize), so that
// the layouts that fit an element to its text and the drawing agree.
class TextScale {
public:
    TextScale() = delete;

    // Normal, larger, largest.
    static constexpr std::array<int, 3> Percents{100, 125, 150};

    // Read wherever text is measured: kept inline.
    static float Factor() { return factor_; }
    static int Percent() { return percent_; }
    // One of Percents; anything else is normal size.
    static void SetPercent(int percent);
    static bool Offered(int percent);
    // Changes whenever the factor does: a layout fitted at another is stale.
    static std::uint64_t Generation() { return generation_; }

private:
    static inline int percent_ = 100;
    static inline float factor_ = 1.0f;
    static inline std::uint64_t generation_ = 0;
};

}  // namespace Tarvic::Engine
