#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Tarvic::Core::Model {

// Whole-number conversions of the model. A save file can hold any float, so
// every conversion saturates instead of overflowing.
class ModelMath {
public:
    ModelMath() = delete;

    // Cuts toward zero: a cost of 10.9 reads as 10.
    static int TruncateToInt(float value) { return Saturate(std::trunc(value)); }

    // Rounds down: 99.99 people are 99.
    static int FloorToInt(float value) { return Saturate(std::floor(value)); }

    // Nearest whole number, halves to the even neighbour (16.5 -> 16, 17.5 -> 18),
    // whatever the floating-point rounding mode is.
    static int RoundHalfEven(float value) { return Saturate(RoundHalfEvenFloat(value)); }

    static float RoundHalfEvenFloat(float value) {
        if (!std::isfinite(value))
            return value;
        const float lower = std::floor(value);
        const float fraction = value - lower;  // exact for floats
        if (fraction > 0.5f)
            return lower + 1.0f;
        if (fraction < 0.5f)
            return lower;
        return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
    }

    static int SaturatingAdd(int a, int b) {
        return Clamp(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b));
    }

    static int Clamp(std::int64_t value) {
        if (value > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (value < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
        return static_cast<int>(value);
    }

private:
    static int Saturate(float whole) {
        if (std::isnan(whole))
            return 0;
        if (whole >= 2147483648.0f)
            return std::numeric_limits<int>::max();
        if (whole < -2147483648.0f)
            return std::numeric_limits<int>::min();
        return static_cast<int>(whole);
    }
};

}  // namespace Tarvic::Core::Model
