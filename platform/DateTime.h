#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TimeSpan.h"

namespace Tarvic::Platform {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar instant: 100-nanosecond ticks since 0001-01-01 00:00:00 plus a kind.
//
// A local value read from a universal instant (ToLocalTime, FromBinary, the
// clocks) also remembers the zone offset it was read with, so it still knows
// which instant it is when the clocks go back and the same reading occurs
// twice. A local value made from calendar fields or text does not; its
// instant is looked up in the zone when needed.
//
// Equality and ordering look at the ticks only (the wall-clock reading),
// whatever the kind. So does operator-(DateTime), which gives the wall-clock
// difference; the real time between two moments, which a daylight-saving
// change does not stretch or shrink, is ElapsedBetween.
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
    // A local value that knows its instant converts with the offset it was
    // read with. Otherwise a local time that occurs twice (clocks set back) is
    // taken as the first one, and one that never occurs (clocks set forward)
    // is read with the offset before the change. Results are kept within
    // MinValue..MaxValue.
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

    // Adding to a local value that knows its instant moves the instant and
    // reads the wall clock there: ten minutes after 02:55 summer time on the
    // night the clocks go back is 02:05 winter time. Other values move their
    // ticks. The Add* forms stay within MinValue..MaxValue.
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;

    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const;
    // The wall-clock difference of the ticks; see ElapsedBetween.
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    constexpr bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    constexpr auto operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

    // The real time from `from` to `to`: a local value counts at its universal
    // instant, the other kinds at their ticks. Saturates instead of overflowing.
    friend TimeSpan ElapsedBetween(DateTime from, DateTime to);

private:
    // No zone is 24 hours from UTC, so this offset never occurs.
    static constexpr std::int32_t UnknownOffset = std::numeric_limits<std::int32_t>::min();

    constexpr DateTime(std::int64_t ticks, DateTimeKind kind, std::int32_t offsetSeconds)
        : ticks_(ticks), kind_(kind), offsetSeconds_(offsetSeconds) {}
    // The local reading of a universal instant, with its offset when the
    // reading lies within the calendar.
    static DateTime LocalOfUniversal(std::int64_t universalTicks);
    bool KnowsInstant() const {
        return kind_ == DateTimeKind::Local && offsetSeconds_ != UnknownOffset;
    }
    // Universal ticks of the instant; for a local value within the calendar,
    // from the cached offset or else the zone.
    std::int64_t InstantTicks() const;
    DateTime Shifted(TimeSpan span, bool clamp) const;
    // Reads the binary form; `strict` refuses what is no valid date instead
    // of taking the nearest one.
    static std::optional<DateTime> Decode(std::int64_t data, bool strict);

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
    // Local minus universal time, in seconds, when a local value knows it.
    std::int32_t offsetSeconds_ = UnknownOffset;
};

TimeSpan ElapsedBetween(DateTime from, DateTime to);

// Reads the time zone again (TZ, else the system's): conversions read it once
// and then keep it, so whoever changes TZ, or watches for a change of the
// system's zone, calls this.
void RefreshTimeZone();

// Offset of local time from universal time at the given universal instant.
TimeSpan LocalOffsetAtUniversal(DateTime universal);

}  // namespace Tarvic::Platform
