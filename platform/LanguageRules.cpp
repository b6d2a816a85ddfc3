#include "platform/LanguageRules.h"

#include <array>
#include <utility>

namespace Tarvic::Platform {

namespace {

constexpr std::array<std::pair<LanguageRules::Plural, const char*>, 6> PluralNames{{
    {LanguageRules::Plural::zero, "zero"},
    {LanguageRules::Plural::one, "one"},
    {LanguageRules::Plural::two, "two"},
    {LanguageRules::Plural::few, "few"},
    {LanguageRules::Plural::many, "many"},
    {LanguageRules::Plural::other, "other"},
}};

}  // namespace

const char* LanguageRules::PluralName(Plural plural) {
    for (const auto& [value, name] : PluralNames)
        if (value == plural)
            return name;
    return "other";
}

std::optional<LanguageRules::Plural> LanguageRules::PluralByName(std::string_view name) {
    for (const auto& [value, known] : PluralNames)
        if (name == known)
            return value;
    return std::nullopt;
}

std::string BasicLanguageRules::Upper(std::string_view text, const std::string&) const {
    // Bytes of UTF-8 sequences (all 0x80 and above) pass untouched.
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

LanguageRules::Plural BasicLanguageRules::PluralOf(std::int64_t n, const std::string&) const {
    return n == 1 ? Plural::one : Plural::other;
}

std::string BasicLanguageRules::Integer(std::int64_t n, const std::string&) const {
    // Unsigned, so that the smallest number has a magnitude too.
    const bool negative = n < 0;
    std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string digits;
    int count = 0;
    do {
        if (count > 0 && count % 3 == 0)
            digits.insert(digits.begin(), ',');
        digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++count;
    } while (magnitude > 0);
    return negative ? "-" + digits : digits;
}

std::string BasicLanguageRules::Compact(std::int64_t n, const std::string& locale) const {
    if (n < 0)
        return "-" + Compact(n == INT64_MIN ? INT64_MAX : -n, locale);
    struct Step {
        std::int64_t unit;
        const char* suffix;
    };
    constexpr std::array<Step, 4> steps{
        {{1'000'000'000'000, "T"}, {1'000'000'000, "B"}, {1'000'000, "M"}, {1'000, "K"}}};
    for (const auto& [unit, suffix] : steps) {
        if (n < unit)
            continue;
        const std::int64_t whole = n / unit;
        // Two significant digits below ten units, as the libraries write it.
        if (whole < 10) {
            const std::int64_t tenth = n / (unit / 10) % 10;
            return std::to_string(whole) + (tenth > 0 ? "." + std::to_string(tenth) : "") + suffix;
        }
        return std::to_string(whole) + suffix;
    }
    return std::to_string(n);
}

std::string LanguageTagFromPosix(std::string_view name) {
    const auto end = name.find_first_of(".@");
    std::string base(name.substr(0, end));
    if (base.empty() || base == "C" || base == "POSIX")
        return {};
    for (char& c : base)
        if (c == '_')
            c = '-';
    return base;
}

}  // namespace Tarvic::Platform
