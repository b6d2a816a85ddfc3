#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TimeSpan.h"

namespace Tarvic::Platform {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar instant: 100-nanosecond ticks since 0001-01-01 00:00:00 plus a kind.
// Comparison and arithmetic look at the ticks only, whatever the kind.
class DateTime {
public:
    static constexpr std::int64_t MaxTicks =
        3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    // 1970-01-01 00:00:00, where the system clock counts from.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks), kind_(kind) {}

    // Proleptic Gregorian calendar fields; nullopt when a field is out of range.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0, int millisecond = 0,
                                             DateTimeKind kind = DateTimeKind::Local);

    static constexpr DateTime MinValue() { return DateTime(); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    // Conversions use the local zone's offset at that instant (TZ is honoured).
    // Local→local and UTC→UTC are identities; unspecified is taken as the other kind.
    // A local time that occurs twice (clocks set back) is taken as the first one;
    // one that never occurs (clocks set forward) is read with the offset before
    // the change. Results are kept within MinValue..MaxValue.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // The 64-bit binary form: kind in the top two bits, ticks in the low 62;
    // a local time is stored as its universal ticks with bit 63 set.
    std::int64_t ToBinary() const;
    // Data that is no valid date (ticks beyond MaxValue, both kind bits set, a
    // local time outside 0001..9999 in the current zone) is read as the nearest
    // valid one; TryFromBinary refuses it instead.
    static DateTime FromBinary(std::int64_t data);
    static std::optional<DateTime> TryFromBinary(std::int64_t data);
    // Decimal text of ToBinary(); parsing refuses anything but a signed 64-bit
    // integer, and any value TryFromBinary refuses.
    std::string ToBinaryString() const;
    static std::optional<DateTime> FromBinaryString(std::string_view text);

    // "YYYY-MM-DDTHH:MM:SS" with ".fffffff" when there are sub-second ticks.
    std::string ToIsoString() const;
    // Reads what ToIsoString writes (fraction optional); the result has the given kind.
    static std::optional<DateTime> FromIsoString(std::string_view text,
                                                 DateTimeKind kind = DateTimeKind::Local);
    // The game's default text for diagnostics: "YYYY-MM-DD HH:MM:SS".
    std::string ToString() const;

    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;

    DateTime operator+(TimeSpan span) const { return DateTime(ticks_ + span.Ticks(), kind_); }
    DateTime operator-(TimeSpan span) const { return DateTime(ticks_ - span.Ticks(), kind_); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    constexpr bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    constexpr auto operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Offset of local time from universal time at the given universal instant.
TimeSpan LocalOffsetAtUniversal(DateTime universal);

}  // namespace Tarvic::Platform
