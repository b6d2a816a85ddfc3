/*
 * Compares FloatText with the standard library's own conversions, which act as the reference.
 * Formatting is run over hand-picked edge values, random bit patterns and short decimals; the text
 * must equal what to_chars writes and must read back to the identical bits. Reading is then
 * checked on a table of well-formed, partial and out-of-range texts, where both the value and the
 * number of characters used have to match from_chars.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/FloatText.h"

namespace Tarvic::Platform {
namespace {

// The helper stands in for floating-point to_chars and from_chars where the
// standard library lacks them; here, where it has them, both must agree.
template <typename T>
std::string Native(T value) {
    char buffer[64];
    // Without a precision argument, to_chars writes the shortest text that reads back exactly, for
    // example 1e+07 for ten million. It adds no terminator, so the string is cut at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <typename T, typename Bits>
T FromBits(Bits bits) {
    T value;
    // Copying bytes avoids the aliasing rules that a pointer cast would break. Bits must be at
    // least as wide as T, because sizeof(T) bytes are read from it.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename T>
std::vector<T> EdgeValues() {
    using Limits = std::numeric_limits<T>;
    std::vector<T> values{T(0),
                          -T(0),
                          T(1),
                          T(-1),
                          T(0.1),
                          T(0.2),
                          T(0.3),
                          T(1) / T(3),
                          T(100),
                          T(1e7),
                          T(1e15),
                          T(1e16),
                          T(1e17),
                          T(123456789),
                          T(1e-5),
                          T(1.5e-4),
                          Limits::min(),
                          Limits::max(),
                          Limits::lowest(),
                          Limits::denorm_min(),
                          Limits::epsilon(),
                          T(9.999999e-5),
                          T(1e21),
                          T(1e22)};
    // Powers of two: where the interval that reads back is lopsided.
    for (int exponent = Limits::min_exponent - Limits::digits; exponent < Limits::max_exponent;
         ++exponent) {
        // For float the exponents run from -149, the smallest subnormal, to 127, the largest
        // finite power. The neighbour towards zero is added as well, since spacing below a power
        // of two is half that above it; for 2^-149 that neighbour is zero itself.
        values.push_back(std::ldexp(T(1), exponent));
        values.push_back(std::nextafter(std::ldexp(T(1), exponent), T(0)));
    }
    return values;
}

TEST(FloatTextTest, FormatsFloatsAsTheStandardLibraryDoesAndReadsThemBack) {
    // A fixed seed repeats the same values on each run, so a failure can be reproduced.
    std::mt19937 random(20261224);
    std::vector<float> values = EdgeValues<float>();
    for (int i = 0; i < 150000; ++i) {
        const float value = FromBits<float>(static_cast<std::uint32_t>(random()));
        // Infinities and NaNs are left out: the text nan cannot carry a NaN's payload bits, so the
        // bitwise comparison below would fail.
        if (std::isfinite(value))
            values.push_back(value);
    }
    // Values a game writes: amounts with a few decimals.
    for (int i = 0; i < 100000; ++i)
        values.push_back(static_cast<float>(random() % 1000000) / 100.0f);
    for (const float value : values) {
        const std::string text = FloatText::Format(value);
        ASSERT_EQ(text, Native(value)) << std::hexfloat << value;
        const auto back = FloatText::ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Bytes are compared because == treats -0 and 0 as equal and would miss a lost sign.
        ASSERT_EQ(std::memcmp(&*back, &value, sizeof value), 0) << text;
    }
}

TEST(FloatTextTest, FormatsDoublesAsTheStandardLibraryDoesAndReadsThemBack) {
    std::mt19937_64 random(20261224);
    std::vector<double> values = EdgeValues<double>();
    for (int i = 0; i < 60000; ++i) {
        // The 64-bit generator is needed here to fill the whole pattern of a double, sign and
        // exponent included.
        const double value = FromBits<double>(static_cast<std::uint64_t>(random()));
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (int i = 0; i < 100000; ++i)
        values.push_back(static_cast<double>(random() % 100000000) / 1000.0);
    for (const double value : values) {
        const std::string text = FloatText::Format(value);
        ASSERT_EQ(text, Native(value)) << std::hexfloat << value;
        const auto back = FloatText::ParseDouble(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(std::memcmp(&*back, &value, sizeof value), 0) << text;
    }
    // These values were filtered out of the loop above, so their spelling is checked separately.
    EXPECT_EQ(FloatText::Format(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(FloatText::Format(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(FloatText::Format(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(FloatTextTest, ReadsWhatFromCharsReadsAndRefusesTheRest) {
    // Reading may stop early: 1e yields 1 after one character and infinit yields inf after three.
    // A leading plus or space is refused outright, as from_chars does.
    const char* const texts[] = {
        "0",     "-0",     "1.5",      ".5",           "5.",  "-2.25e3",  "1E-2",  "1e",
        "1e+",   "1e+5",   "+1",       " 1",           "1 ",  "-",        ".",     "e5",
        "inf",   "-INF",   "Infinity", "infinit",      "nan", "NaN(123)", "nan(",  "0x10",
        "1e400", "-1e400", "1e-400",   "3.4028236e38", "007", "1..2",     "1.2.3", "",
    };
    for (const char* text : texts) {
        const std::string_view view(text);
        double native = -7.0;
        const auto result = std::from_chars(view.data(), view.data() + view.size(), native);
        double ours = -7.0;
        // ReadDouble returns how many characters it used, with 0 meaning failure; ParseDouble
        // accepts a text only when the whole of it was used.
        const std::size_t used = FloatText::ReadDouble(view, ours);
        if (result.ec != std::errc()) {
            EXPECT_EQ(used, 0u) << text;
            EXPECT_FALSE(FloatText::ParseDouble(view).has_value()) << text;
            continue;
        }
        EXPECT_EQ(used, static_cast<std::size_t>(result.ptr - view.data())) << text;
        if (std::isnan(native))
            EXPECT_TRUE(std::isnan(ours)) << text;
        else
            EXPECT_EQ(ours, native) << text;
        EXPECT_EQ(FloatText::ParseDouble(view).has_value(), result.ptr == view.data() + view.size())
            << text;

        // Float has its own range: 3.4028236e38 fits a double but rounds past the largest float,
        // so the double result cannot stand in for this one.
        float nativeFloat = -7.0f;
        const auto floatResult =
            std::from_chars(view.data(), view.data() + view.size(), nativeFloat);
        const auto oursFloat = FloatText::ParseFloat(view);
        const bool whole =
            floatResult.ec == std::errc() && floatResult.ptr == view.data() + view.size();
        ASSERT_EQ(oursFloat.has_value(), whole) << text;
        if (whole && !std::isnan(nativeFloat)) {
            EXPECT_EQ(*oursFloat, nativeFloat) << text;
        }
    }
}

}  // namespace
}  // namespace Tarvic::Platform
