#include "platform/FloatText.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tarvic::Platform {

namespace {

template <typename T>
T ReadBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// The significant digits and the decimal exponent of the first digit.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// `value` (finite, positive) to `count` significant digits, rounded as
// printf rounds: to the nearest.
Decimal Rounded(double value, int count) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, value);
    Decimal decimal;
    const char* at = buffer;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            decimal.digits += *at;
    }
    decimal.exponent = std::atoi(at + 1);
    return decimal;
}

std::string Scientific(const Decimal& decimal) {
    std::string text(1, decimal.digits[0]);
    if (decimal.digits.size() > 1)
        text += "." + decimal.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", decimal.exponent < 0 ? '-' : '+',
                  std::abs(decimal.exponent));
    return text + exponent;
}

// `magnitude` is the value itself: where the fixed form needs more digits
// than the shortest ones, the exact ones cost no more, and are nearer.
std::string Fixed(const Decimal& decimal, double magnitude) {
    const int count = static_cast<int>(decimal.digits.size());
    const int whole = decimal.exponent + 1;
    if (whole <= 0)
        return "0." + std::string(static_cast<std::size_t>(-whole), '0') + decimal.digits;
    if (whole > count) {
        // Then the value is a whole number.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
        return buffer;
    }
    if (whole == count)
        return decimal.digits;
    return decimal.digits.substr(0, static_cast<std::size_t>(whole)) + "." +
           decimal.digits.substr(static_cast<std::size_t>(whole));
}

// The digits one unit in the last place above or below; empty when that
// changes their count (such a neighbour was tried with fewer digits).
Decimal Neighbour(const Decimal& decimal, int step) {
    std::uint64_t digits = std::strtoull(decimal.digits.c_str(), nullptr, 10);
    digits = step > 0 ? digits + 1 : digits - 1;
    Decimal next{std::to_string(digits), decimal.exponent};
    if (next.digits.size() != decimal.digits.size() || next.digits[0] == '0')
        return {};
    return next;
}

template <typename T>
std::string Shortest(T value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0)
        return sign + "0";
    const T magnitude = std::fabs(value);
    constexpr int MostDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    Decimal chosen;
    for (int count = 1; count <= MostDigits && chosen.digits.empty(); ++count) {
        // The nearest decimal of that many digits, or else the other one
        // that brackets the value (the interval that reads back is lopsided
        // next to a power of two).
        const Decimal nearest = Rounded(static_cast<double>(magnitude), count);
        for (const Decimal& candidate : {nearest, Neighbour(nearest, +1), Neighbour(nearest, -1)}) {
            if (!candidate.digits.empty() &&
                ReadBack<T>(Scientific(candidate).c_str()) == magnitude) {
                chosen = candidate;
                break;
            }
        }
    }
    // Trailing zeros say nothing.
    while (chosen.digits.size() > 1 && chosen.digits.back() == '0')
        chosen.digits.pop_back();
    // The shorter of the two forms; fixed on a tie.
    const std::string fixed = Fixed(chosen, static_cast<double>(magnitude));
    const std::string scientific = Scientific(chosen);
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsWithNoCase(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c =
            text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

// How many characters of `text` make a number in from_chars' general form.
std::size_t NumberLength(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        ++at;
    const std::string_view rest = text.substr(at);
    if (StartsWithNoCase(rest, "infinity"))
        return at + 8;
    if (StartsWithNoCase(rest, "inf"))
        return at + 3;
    if (StartsWithNoCase(rest, "nan")) {
        std::size_t end = at + 3;
        if (end < text.size() && text[end] == '(') {
            std::size_t close = end + 1;
            while (close < text.size() && (IsDigit(text[close]) || text[close] == '_' ||
                                           (text[close] >= 'a' && text[close] <= 'z') ||
                                           (text[close] >= 'A' && text[close] <= 'Z')))
                ++close;
            if (close < text.size() && text[close] == ')')
                end = close + 1;
        }
        return end;
    }
    std::size_t digits = 0;
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (exponent < text.size() && IsDigit(text[exponent])) {
            while (exponent < text.size() && IsDigit(text[exponent]))
                ++exponent;
            at = exponent;
        }
    }
    return at;
}

template <typename T>
std::size_t Read(std::string_view text, T& value) {
    const std::size_t length = NumberLength(text);
    if (length == 0)
        return 0;
    const std::string number(text.substr(0, length));
    errno = 0;
    const T read = ReadBack<T>(number.c_str());
    // Out of range: from_chars leaves the value alone and says so.
    if (errno == ERANGE && (std::isinf(read) || read == 0))
        return 0;
    value = read;
    return length;
}

template <typename T>
std::optional<T> Parse(std::string_view text) {
    T value{};
    if (text.empty() || Read(text, value) != text.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::string FloatText::Format(float value) {
    return Shortest(value);
}

std::string FloatText::Format(double value) {
    return Shortest(value);
}

std::optional<float> FloatText::ParseFloat(std::string_view text) {
    return Parse<float>(text);
}

std::optional<double> FloatText::ParseDouble(std::string_view text) {
    return Parse<double>(text);
}

std::size_t FloatText::ReadFloat(std::string_view text, float& value) {
    return Read(text, value);
}

std::size_t FloatText::ReadDouble(std::string_view text, double& value) {
    return Read(text, value);
}

}  // namespace Tarvic::Platform
