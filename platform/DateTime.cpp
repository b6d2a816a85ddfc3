#include "platform/DateTime.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "platform/NumberText.h"

namespace Tarvic::Platform {

namespace {

constexpr std::int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
constexpr std::int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr std::int64_t SecondsPerDay = 86'400;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t DaysBeforeUnixEpoch = 719'162;
constexpr std::int64_t UnixEpochSeconds = DaysBeforeUnixEpoch * SecondsPerDay;
static_assert(DaysBeforeUnixEpoch * TicksPerDay == DateTime::UnixEpochTicks);

// Layout of the binary form.
constexpr int KindShift = 62;
// The low 62 bits hold ticks and the top two the kind. Local times use bit 63, so their top bits
// read as 2.
constexpr std::uint64_t TicksMask = (std::uint64_t{1} << KindShift) - 1;
constexpr std::int64_t TicksCeiling = std::int64_t{1} << KindShift;
constexpr std::uint64_t LocalFlag = std::uint64_t{1} << 63;

// Plain division rounds towards zero, which would put instants before the starting point into the
// wrong second or day. FloorDiv(-1, 86400) is -1 and FloorMod(-1, 86400) is 86399. Both expect a
// positive divisor.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if (value % divisor < 0)
        --quotient;
    return quotient;
}

std::int64_t FloorMod(std::int64_t value, std::int64_t divisor) {
    std::int64_t remainder = value % divisor;
    if (remainder < 0)
        remainder += divisor;
    return remainder;
}

std::int64_t Clamp(std::int64_t ticks) {
    return std::clamp<std::int64_t>(ticks, 0, DateTime::MaxTicks);
}

bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month) {
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    // The month must be 1 to 12, as it indexes the table; FromParts checks that before it calls
    // here.
    return days[static_cast<std::size_t>(month - 1)];
}

// Days since 1970-01-01 of a proleptic Gregorian date. Years are counted in
// 400-year eras that start on March 1st, so that the leap day ends the year.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    // January and February count as months 10 and 11 of the year before. 1970-01-01 becomes year
    // 1969, era 4, year 369 of the era and day 306 of the year, which adds up to 719,468 and so
    // gives 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61, 92 and
    // so on.
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, using the same eras and years that start in March.
Civil CivilFromDays(std::int64_t days) {
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const std::int64_t dayOfEra = days - era * 146'097;
    // Takes the leap days out before dividing by 365. The last term matters only on the final day
    // of an era: 146,096 gives year 399 where it would otherwise give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1'460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return Civil{year, static_cast<int>(month), static_cast<int>(day)};
}

struct Fields {
    std::int64_t year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    std::int64_t subSecondTicks;
};

// Ticks may be negative: -1 splits into 0000-12-31 23:59:59 with 9,999,999 ticks left over,
// because the floored helpers keep the time of day positive.
Fields Split(std::int64_t ticks) {
    const std::int64_t days = FloorDiv(ticks, TicksPerDay);
    const std::int64_t inDay = FloorMod(ticks, TicksPerDay);
    const Civil civil = CivilFromDays(days - DaysBeforeUnixEpoch);
    const std::int64_t seconds = inDay / TicksPerSecond;
    return Fields{civil.year,
                  civil.month,
                  civil.day,
                  static_cast<int>(seconds / 3'600),
                  static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60),
                  inDay % TicksPerSecond};
}

// Counts the zone's re-reads, so that remembered offsets know they are old.
std::atomic<std::uint64_t> zoneReads{0};

// Reads the zone (TZ, else the system's zone file) and makes remembered
// offsets old. Only where the zone can have changed: a look at TZ and its
// lock on every conversion cost a third of a frame.
void ReadZone() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    tzset();
    ++zoneReads;
}

std::atomic<bool> zoneRead{false};

void RefreshZone() {
    if (zoneRead.load(std::memory_order_acquire))
        return;
    static std::once_flag first;
    std::call_once(first, [] {
        ReadZone();
        zoneRead.store(true, std::memory_order_release);
    });
}

// Offset of local time from UTC, in seconds, at a UTC instant given in seconds
// since the Unix epoch. RefreshZone() first so that a changed TZ is seen.
// The last second asked is remembered: a frame asks the time many times
// within one second, and in a browser each look costs the page a few dates.
std::int64_t OffsetAtUnixSeconds(std::int64_t unixSeconds) {
    struct Remembered {
        std::int64_t seconds = 0;
        std::int64_t offset = 0;
        std::uint64_t zone = 0;
        bool valid = false;
    };
    // One entry per thread needs no lock. `valid` is required because second 0 is a real instant
    // and could not mark an empty entry.
    thread_local Remembered last;
    const std::uint64_t zone = zoneReads.load(std::memory_order_relaxed);
    if (last.valid && last.seconds == unixSeconds && last.zone == zone)
        return last.offset;
    const auto time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    // A failed lookup counts as UTC and is not remembered.
    if (localtime_r(&time, &parts) == nullptr)
        return 0;
    last = {unixSeconds, static_cast<std::int64_t>(parts.tm_gmtoff), zone, true};
    return last.offset;
}

std::int64_t OffsetAtUniversalTicks(std::int64_t universalTicks) {
    RefreshZone();
    return OffsetAtUnixSeconds(FloorDiv(universalTicks, TicksPerSecond) - UnixEpochSeconds);
}

// Offset, in seconds, that a local wall-clock reading carries. mktime() would
// do, but for a reading that occurs twice its pick depends on earlier calls;
// this looks at the offsets a day either side and picks deterministically.
std::int64_t OffsetAtLocalTicks(std::int64_t localTicks) {
    RefreshZone();
    const std::int64_t local = FloorDiv(localTicks, TicksPerSecond) - UnixEpochSeconds;
    const std::int64_t before = OffsetAtUnixSeconds(local - SecondsPerDay);
    const std::int64_t after = OffsetAtUnixSeconds(local + SecondsPerDay);
    // The offsets a day either side cover a single change. The other two are those in force near
    // the instant itself, for zones with two changes close together.
    const std::array<std::int64_t, 4> candidates = {
        before, after, OffsetAtUnixSeconds(local - before), OffsetAtUnixSeconds(local - after)};
    bool found = false;
    // No candidate fits a reading skipped by the clocks going forward. The earlier offset then
    // stands: 02:30 in a jump from +1 to +2 hours becomes 01:30 UTC, shown as 03:30.
    std::int64_t best = before;
    for (const std::int64_t offset : candidates) {
        // An offset fits only if the instant it leads to really has that offset. When +2 falls
        // back to +1 at 03:00, both fit 02:30, and the larger, +2, is taken below.
        if (OffsetAtUnixSeconds(local - offset) != offset)
            continue;
        // The larger offset is the earlier instant: the first of two readings.
        if (!found || offset > best)
            best = offset;
        found = true;
    }
    return best;
}

std::int64_t UniversalTicksOfLocal(std::int64_t localTicks) {
    return localTicks - OffsetAtLocalTicks(localTicks) * TicksPerSecond;
}

bool InCalendar(std::int64_t ticks) {
    return ticks == Clamp(ticks);
}

// A sum of ticks that saturates instead of overflowing.
std::int64_t SaturatingAdd(std::int64_t ticks, std::int64_t span) {
    std::int64_t sum = 0;
    // A sum overflows only when both parts have the same sign, so the sign of `span` tells which
    // end was passed.
    if (__builtin_add_overflow(ticks, span, &sum))
        return span < 0 ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
    return sum;
}

std::int64_t SaturatingSub(std::int64_t ticks, std::int64_t other) {
    std::int64_t difference = 0;
    // A difference overflows only when the signs differ, so a positive `other` means the result
    // fell below the minimum.
    if (__builtin_sub_overflow(ticks, other, &difference))
        return other > 0 ? std::numeric_limits<std::int64_t>::min()
                         : std::numeric_limits<std::int64_t>::max();
    return difference;
}

}  // namespace

// A reading outside the calendar is clamped and built without its offset, as the two no longer
// belong together. Shifted and Decode notice this through KnowsInstant().
DateTime DateTime::LocalOfUniversal(std::int64_t universalTicks) {
    const std::int64_t offset = OffsetAtUniversalTicks(universalTicks);
    const std::int64_t local = universalTicks + offset * TicksPerSecond;
    if (!InCalendar(local))
        return DateTime(Clamp(local), DateTimeKind::Local);
    return DateTime(local, DateTimeKind::Local, static_cast<std::int32_t>(offset));
}

// Any kind but Local gives its ticks unchanged. A local time uses the offset it carries, or else
// the one worked out from its reading.
std::int64_t DateTime::InstantTicks() const {
    if (kind_ != DateTimeKind::Local)
        return ticks_;
    if (KnowsInstant())
        return ticks_ - std::int64_t{offsetSeconds_} * TicksPerSecond;
    // Outside the calendar there is no zone to ask.
    return InCalendar(ticks_) ? UniversalTicksOfLocal(ticks_) : ticks_;
}

// Moves the instant, not the wall clock: noon plus 24 hours across a change from +1 to +2 hours
// reads 13:00. Without a known instant, or when the result leaves the calendar, the span is added
// to the reading, and only there does `clamp` apply.
DateTime DateTime::Shifted(TimeSpan span, bool clamp) const {
    if (KnowsInstant()) {
        // No zone is a day away from UTC: within this range of instants the
        // local reading can lie inside the calendar.
        const std::int64_t universal = SaturatingAdd(InstantTicks(), span.Ticks());
        if (universal >= -TicksPerDay && universal <= MaxTicks + TicksPerDay) {
            const DateTime local = LocalOfUniversal(universal);
            if (local.KnowsInstant())
                return local;
        }
    }
    const std::int64_t sum = SaturatingAdd(ticks_, span.Ticks());
    return DateTime(clamp ? Clamp(sum) : sum, kind_);
}

// Compares instants, so 01:30 to 03:30 across a skipped hour is one hour. A difference too large
// for 64 bits saturates.
TimeSpan ElapsedBetween(DateTime from, DateTime to) {
    return TimeSpan(SaturatingSub(to.InstantTicks(), from.InstantTicks()));
}

// Strict mode returns nullopt for values out of range; otherwise they are clamped or reinterpreted
// and a result is always given, which FromBinary depends on.
std::optional<DateTime> DateTime::Decode(std::int64_t data, bool strict) {
    const auto bits = static_cast<std::uint64_t>(data);
    const auto kindBits = bits >> KindShift;
    auto ticks = static_cast<std::int64_t>(bits & TicksMask);
    // When not strict, 3 is read as a local time just like 2.
    if (kindBits == 3 && strict)
        return std::nullopt;
    if (kindBits < 2) {
        if (ticks > DateTime::MaxTicks && strict)
            return std::nullopt;
        return DateTime(Clamp(ticks), static_cast<DateTimeKind>(kindBits));
    }
    // A universal instant just before 0001-01-01 was stored with 2^62 added.
    if (ticks > TicksCeiling - TicksPerDay)
        ticks -= TicksCeiling;
    // No zone is a day away from UTC, so this is no local time at all.
    if (ticks > DateTime::MaxTicks + TicksPerDay && strict)
        return std::nullopt;
    const DateTime local = LocalOfUniversal(ticks);
    if (!local.KnowsInstant() && strict)
        return std::nullopt;
    return local;
}

namespace {

// Accepts digits only, no sign or space, and leaves `out` alone on failure. The callers ask for at
// most seven digits, which fit an int.
bool ParseDigits(std::string_view text, std::size_t position, std::size_t count, int& out) {
    if (position + count > text.size())
        return false;
    int value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond, DateTimeKind kind) {
    // The month is checked before DaysInMonth is called with it; the order of the tests matters.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
        return std::nullopt;
    const std::int64_t days = DaysFromCivil(year, month, day) + DaysBeforeUnixEpoch;
    const std::int64_t seconds = days * SecondsPerDay + hour * 3'600 + minute * 60 + second;
    return DateTime(seconds * TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond, kind);
}

// Each of these getters splits the ticks anew; code that needs several fields calls Split once, as
// ToIsoString does.
int DateTime::Year() const {
    return static_cast<int>(Split(ticks_).year);
}
int DateTime::Month() const {
    return Split(ticks_).month;
}
int DateTime::Day() const {
    return Split(ticks_).day;
}
int DateTime::Hour() const {
    return Split(ticks_).hour;
}
int DateTime::Minute() const {
    return Split(ticks_).minute;
}
int DateTime::Second() const {
    return Split(ticks_).second;
}
int DateTime::Millisecond() const {
    return static_cast<int>(Split(ticks_).subSecondTicks / TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc)
        return *this;
    if (KnowsInstant())
        return DateTime(Clamp(InstantTicks()), DateTimeKind::Utc);
    // Anything that is not Utc and has no known instant is read as local wall-clock time.
    return DateTime(Clamp(UniversalTicksOfLocal(Clamp(ticks_))), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local)
        return *this;
    // Anything not Local is read as universal here, while ToUniversalTime reads a kind that is
    // neither as local. Such a value does not survive the round trip.
    return LocalOfUniversal(Clamp(ticks_));
}

std::int64_t DateTime::ToBinary() const {
    const std::int64_t ticks = Clamp(ticks_);
    if (kind_ == DateTimeKind::Local) {
        std::int64_t universal = KnowsInstant() ? InstantTicks() : UniversalTicksOfLocal(ticks);
        // Early on 0001-01-01 east of UTC the instant is negative. Adding 2^62 keeps it clear of
        // the kind bits: -1 is stored as 2^62 - 1, and Decode takes the sum off again.
        if (universal < 0)
            universal += TicksCeiling;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(universal) | LocalFlag);
    }
    const auto kindBits = static_cast<std::uint64_t>(kind_) << KindShift;
    return static_cast<std::int64_t>(kindBits | static_cast<std::uint64_t>(ticks));
}

DateTime DateTime::FromBinary(std::int64_t data) {
    // The dereference holds because each nullopt in Decode requires `strict`.
    return *Decode(data, false);
}

std::optional<DateTime> DateTime::TryFromBinary(std::int64_t data) {
    return Decode(data, true);
}

std::string DateTime::ToBinaryString() const {
    return std::to_string(ToBinary());
}

std::optional<DateTime> DateTime::FromBinaryString(std::string_view text) {
    const auto data = NumberText::Parse<std::int64_t>(text);
    if (!data)
        return std::nullopt;
    return TryFromBinary(*data);
}

std::string DateTime::ToIsoString() const {
    const Fields f = Split(ticks_);
    std::array<char, 64> buffer{};
    int length =
        std::snprintf(buffer.data(), buffer.size(), "%04lld-%02d-%02dT%02d:%02d:%02d",
                      static_cast<long long>(f.year), f.month, f.day, f.hour, f.minute, f.second);
    // The fraction is written with seven digits, or left out when zero: half a second is
    // ".5000000". The kind is not written, so FromIsoString has to be told it.
    if (f.subSecondTicks != 0) {
        length +=
            std::snprintf(buffer.data() + length, buffer.size() - static_cast<std::size_t>(length),
                          ".%07lld", static_cast<long long>(f.subSecondTicks));
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::optional<DateTime> DateTime::FromIsoString(std::string_view text, DateTimeKind kind) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length is tested first, so the fixed positions up to 18 can be indexed.
    if (text.size() < 19 || !ParseDigits(text, 0, 4, year) || text[4] != '-' ||
        !ParseDigits(text, 5, 2, month) || text[7] != '-' || !ParseDigits(text, 8, 2, day) ||
        text[10] != 'T' || !ParseDigits(text, 11, 2, hour) || text[13] != ':' ||
        !ParseDigits(text, 14, 2, minute) || text[16] != ':' || !ParseDigits(text, 17, 2, second))
        return std::nullopt;
    std::int64_t fraction = 0;
    if (text.size() > 19) {
        const std::size_t digits = text.size() - 20;
        int value = 0;
        if (text[19] != '.' || digits < 1 || digits > 7 || !ParseDigits(text, 20, digits, value))
            return std::nullopt;
        fraction = value;
        // Scales the fraction to seven digits: ".5" becomes 5,000,000 ticks and ".05" becomes
        // 500,000.
        for (std::size_t i = digits; i < 7; ++i)
            fraction *= 10;
    }
    const auto whole = FromParts(year, month, day, hour, minute, second, 0, kind);
    if (!whole)
        return std::nullopt;
    // Added separately because FromParts takes nothing finer than milliseconds.
    return DateTime(whole->Ticks() + fraction, kind);
}

// For reading only: the fraction of a second is dropped.
std::string DateTime::ToString() const {
    const Fields f = Split(ticks_);
    std::array<char, 48> buffer{};
    const int length =
        std::snprintf(buffer.data(), buffer.size(), "%04lld-%02d-%02d %02d:%02d:%02d",
                      static_cast<long long>(f.year), f.month, f.day, f.hour, f.minute, f.second);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The Add methods clamp to the calendar, while the operators below let the ticks run past either
// end.
DateTime DateTime::AddMilliseconds(double milliseconds) const {
    return Shifted(TimeSpan::FromMilliseconds(milliseconds), true);
}
DateTime DateTime::AddSeconds(double seconds) const {
    return Shifted(TimeSpan::FromSeconds(seconds), true);
}
DateTime DateTime::AddMinutes(double minutes) const {
    return Shifted(TimeSpan::FromMinutes(minutes), true);
}

DateTime DateTime::operator+(TimeSpan span) const {
    return Shifted(span, false);
}

DateTime DateTime::operator-(TimeSpan span) const {
    // The most negative span has no opposite; the largest one is as far.
    const std::int64_t ticks = span.Ticks();
    // Negating the minimum would overflow; the maximum is one tick short of it, and Shifted
    // saturates anyway.
    return Shifted(TimeSpan(ticks == std::numeric_limits<std::int64_t>::min()
                                ? std::numeric_limits<std::int64_t>::max()
                                : -ticks),
                   false);
}

void RefreshTimeZone() {
    ReadZone();
    zoneRead.store(true, std::memory_order_release);
}

// Reads the ticks as universal whatever the kind, clamped so that the zone is asked only about
// instants within the calendar.
TimeSpan LocalOffsetAtUniversal(DateTime universal) {
    return TimeSpan(OffsetAtUniversalTicks(Clamp(universal.Ticks())) * TicksPerSecond);
}

}  // namespace Tarvic::Platform
