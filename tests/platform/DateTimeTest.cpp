#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Services.h"
#include "tests/platform/ScopedEnvironment.h"

namespace Tarvic::Platform {
namespace {

using Testing::ScopedTimeZone;
using Testing::ZoneInstalled;

// The top two bits of the binary form hold the kind: none set is unspecified, 2^62 is universal
// and 2^63 is local. MaxTicks is about 3.16e18 and 2^62 about 4.61e18, so ticks of the calendar
// never reach these bits.
constexpr std::int64_t Ceiling = std::int64_t{1} << 62;
// Unsigned, because 2^63 does not fit the signed type. As the sign bit it makes the binary form of
// a local value negative.
constexpr std::uint64_t LocalBit = std::uint64_t{1} << 63;
constexpr std::int64_t TicksPerDay = TimeSpan::TicksPerDay;
constexpr std::int64_t TicksPerHour = TimeSpan::TicksPerHour;
// Midnight of 2000-01-01: 730,119 days of 864,000,000,000 ticks each.
constexpr std::int64_t Y2000 = 630'822'816'000'000'000;

// Builds the expected binary form of a local value, where low is its universal tick count.
// LocalData(0) is the lowest 64-bit number.
std::int64_t LocalData(std::uint64_t low) {
    return static_cast<std::int64_t>(LocalBit | low);
}

// The fields must name a real date and time, since the optional is dereferenced unchecked.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0,
            DateTimeKind kind = DateTimeKind::Local) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, 0, kind);
}

// ---- Calendar ----

TEST(DateTimeCalendar, EveryDayFollowsTheOneBefore) {
    // Walks the whole calendar: ticks grow by exactly one day and the fields
    // read back, which pins leap years (1600, 2000 yes; 1700, 1900 no).
    std::int64_t expected = 0;
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                const auto date = DateTime::FromParts(year, month, day);
                // The first refused day ends the month. A valid day refused by mistake does not
                // slip through, because the next accepted date would then be ahead of expected.
                if (!date)
                    break;
                ASSERT_EQ(date->Ticks(), expected) << year << "-" << month << "-" << day;
                ASSERT_EQ(date->Year(), year);
                ASSERT_EQ(date->Month(), month);
                ASSERT_EQ(date->Day(), day);
                expected += TicksPerDay;
            }
        }
    }
    // The last day accepted is 9999-12-31, so the sum is the first tick past the calendar.
    EXPECT_EQ(expected, DateTime::MaxTicks + 1);
}

TEST(DateTimeCalendar, KnownInstants) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
        std::int64_t ticks;
    };
    // February 29th is 31 + 28 = 59 days after January 1st. The last row stops at millisecond 999,
    // which leaves 9,999 ticks up to MaxTicks.
    const std::vector<Case> cases = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 0, DateTime::UnixEpochTicks},
        {2000, 1, 1, 0, 0, 0, 0, Y2000},
        {2000, 2, 29, 0, 0, 0, 0, Y2000 + 59 * TicksPerDay},
        {2026, 6, 15, 12, 34, 56, 789, 639'171'236'967'890'000},
        {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9'999},
    };
    for (const auto& c : cases) {
        const auto date = DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second,
                                              c.millisecond, DateTimeKind::Utc);
        ASSERT_TRUE(date) << c.year;
        EXPECT_EQ(date->Ticks(), c.ticks) << c.year;
        EXPECT_EQ(date->Kind(), DateTimeKind::Utc);
        EXPECT_EQ(date->Hour(), c.hour);
        EXPECT_EQ(date->Minute(), c.minute);
        EXPECT_EQ(date->Second(), c.second);
        EXPECT_EQ(date->Millisecond(), c.millisecond);
    }
}

TEST(DateTimeCalendar, FieldsOutOfRangeAreRefused) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
    };
    // 2023 is no leap year, and 1900 is none either, being divisible by 100 but not by 400. Hour
    // 24 and second 60 are refused too, so there is no room for leap seconds.
    const std::vector<Case> cases = {
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},   {2023, 0, 1, 0, 0, 0, 0},
        {2023, 13, 1, 0, 0, 0, 0}, {2023, 1, 0, 0, 0, 0, 0},    {2023, 1, 32, 0, 0, 0, 0},
        {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},   {2023, 4, 31, 0, 0, 0, 0},
        {2023, 1, 1, 24, 0, 0, 0}, {2023, 1, 1, -1, 0, 0, 0},   {2023, 1, 1, 0, 60, 0, 0},
        {2023, 1, 1, 0, 0, 60, 0}, {2023, 1, 1, 0, 0, 0, 1000}, {2023, 1, 1, 0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(
            DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond))
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second << "." << c.millisecond;
    }
}

TEST(DateTimeCalendar, TicksBeforeYearOneReadWithoutOverflow) {
    // The fields must come from division that rounds down. Rounding towards zero would put tick -1
    // on day zero, which is 0001-01-01, instead of the day before.
    EXPECT_EQ(DateTime(-1).ToString(), "0000-12-31 23:59:59");
    // The extremes of the tick type must not overflow anywhere (UBSan watches).
    const DateTime lowest(std::numeric_limits<std::int64_t>::min());
    const DateTime highest(std::numeric_limits<std::int64_t>::max());
    EXPECT_LT(lowest.Year(), 0);
    EXPECT_GT(highest.Year(), 9999);
    EXPECT_FALSE(lowest.ToIsoString().empty());
    // The binary form has no room for ticks outside the calendar, so ToBinary moves them to the
    // nearer end: the lowest becomes 0 and the highest MaxTicks.
    EXPECT_EQ(DateTime::FromBinary(lowest.ToBinary()).Ticks(), 0);
    EXPECT_EQ(DateTime::FromBinary(highest.ToBinary()).Ticks(), DateTime::MaxTicks);
}

// ---- Text ----

TEST(DateTimeText, IsoAndDefaultText) {
    struct Case {
        std::int64_t ticks;
        const char* iso;
        const char* text;
    };
    // The ISO form writes either no fraction or the full seven digits, one per power of ten down
    // to a tick. The default text cuts the fraction off without rounding, so MaxTicks still reads
    // 23:59:59.
    const std::vector<Case> cases = {
        {0, "0001-01-01T00:00:00", "0001-01-01 00:00:00"},
        {1, "0001-01-01T00:00:00.0000001", "0001-01-01 00:00:00"},
        {639'171'236'967'890'000, "2026-06-15T12:34:56.7890000", "2026-06-15 12:34:56"},
        {DateTime::MaxTicks, "9999-12-31T23:59:59.9999999", "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        const DateTime date(c.ticks, DateTimeKind::Local);
        EXPECT_EQ(date.ToIsoString(), c.iso);
        EXPECT_EQ(date.ToString(), c.text);
        // The kind comes from the argument, not from the text: a date written as local is read
        // back as universal here with the same ticks.
        const auto back = DateTime::FromIsoString(c.iso, DateTimeKind::Utc);
        ASSERT_TRUE(back) << c.iso;
        EXPECT_EQ(back->Ticks(), c.ticks);
        EXPECT_EQ(back->Kind(), DateTimeKind::Utc);
    }
}

TEST(DateTimeText, IsoReadingIsStrict) {
    // A short fraction is filled up on the right, so ".5" is 5,000,000 ticks, or 500 ms, and not
    // five ticks.
    const auto shortFraction = DateTime::FromIsoString("2026-06-15T12:34:56.5");
    ASSERT_TRUE(shortFraction);
    EXPECT_EQ(shortFraction->Millisecond(), 500);
    EXPECT_EQ(shortFraction->Kind(), DateTimeKind::Local);
    // Eight fraction digits would be finer than a tick, and a bare point has no digit at all. A
    // zone suffix, a sign, a missing leading zero and surrounding space are refused as well, as
    // are dates and hours that do not exist.
    for (const char* text : {"", "2026-06-15", "2026-06-15 12:34:56", "2026-6-15T12:34:56",
                             "2026-06-15T12:34:56Z", "2026-06-15T12:34:56.", "2026-02-30T00:00:00",
                             "2026-06-15T12:34:56.12345678", "2026-06-15T24:00:00",
                             "+026-06-15T12:34:56", " 2026-06-15T12:34:56", "2026-06-15T12:34:5x"})
        EXPECT_FALSE(DateTime::FromIsoString(text)) << '"' << text << '"';
}

// ---- Arithmetic ----

TEST(DateTimeArithmetic, AddingStaysInsideTheCalendar) {
    const DateTime start = At(2026, 6, 15, 12);
    EXPECT_EQ(start.AddSeconds(1.5) - start, TimeSpan(15'000'000));
    EXPECT_EQ(start.AddMilliseconds(-250).Ticks(), start.Ticks() - 2'500'000);
    EXPECT_EQ(start.AddMinutes(90).ToString(), "2026-06-15 13:30:00");
    EXPECT_EQ(start.AddMinutes(1).Kind(), DateTimeKind::Local);
    // Not-a-number moves nothing, and amounts too large for the calendar stop at its ends instead
    // of overflowing.
    EXPECT_EQ(start.AddSeconds(std::nan("")), start);
    EXPECT_EQ(start.AddMinutes(1e300), DateTime::MaxValue());
    EXPECT_EQ(start.AddMinutes(-1e300), DateTime::MinValue());
    EXPECT_EQ(DateTime::MaxValue().AddMilliseconds(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
}

TEST(DateTimeArithmetic, TimeSpanUnits) {
    const TimeSpan span = At(2026, 6, 15, 12, 1, 30) - At(2026, 6, 15, 12);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 90'000.0);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 90.0);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), 1.5);
    EXPECT_DOUBLE_EQ((-span).TotalSeconds(), -90.0);
    // A millisecond has 10,000 ticks, so 0.00005 ms is 0.5 of a tick and 0.00004 ms is 0.4.
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00005).Ticks(), 1);  // half a tick rounds up
    EXPECT_EQ(TimeSpan::FromMilliseconds(0.00004).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromDays(1).Ticks(), TicksPerDay);
    EXPECT_EQ(TimeSpan::FromHours(-2).Ticks(), -2 * TicksPerHour);
    // A span is not tied to the calendar, so it saturates at the limits of the 64-bit type and not
    // at MaxTicks.
    EXPECT_EQ(TimeSpan::FromSeconds(1e300).Ticks(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TimeSpan::FromSeconds(-1e300).Ticks(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")).Ticks(), 0);
}

TEST(DateTimeArithmetic, TimeSpanAndChronoDurationsConvertExactlyDownToATick) {
    using namespace std::chrono_literals;
    EXPECT_EQ(std::chrono::nanoseconds(TimeSpan::FromSeconds(1.5).ToChrono()), 1'500'000'000ns);
    EXPECT_EQ(std::chrono::nanoseconds(TimeSpan(-3).ToChrono()), -300ns);
    // 16,666,666 ns is 166,666.66 ticks, and the part of a tick is dropped.
    EXPECT_EQ(TimeSpan::FromChrono(16'666'666ns), TimeSpan(166'666));  // a 60 Hz frame
    EXPECT_EQ(TimeSpan::FromChrono(-150ns), TimeSpan(-1));             // towards zero
    EXPECT_EQ(TimeSpan::FromChrono(2min), TimeSpan::FromMinutes(2));
    // A span far too long for nanoseconds still is one as a chrono duration.
    const TimeSpan ages = TimeSpan::FromDays(3'000'000);
    EXPECT_EQ(TimeSpan::FromChrono(ages.ToChrono()), ages);
}

// ---- Time zones ----

struct ZoneCase {
    const char* zone;
    // The reading on the wall. It is built from calendar fields, so it carries no instant, and the
    // conversion has to work out the offset.
    DateTime local;
    DateTime universal;
    // False for a reading the clocks skip: it comes back an hour later.
    bool exists = true;
};

std::vector<ZoneCase> ZoneCases() {
    using K = DateTimeKind;
    // A reading that occurs twice stands for its first pass: 02:30 in Berlin on October 25th is
    // still at +2, hence 00:30Z. A skipped reading takes the offset from before the change: 02:30
    // on March 29th at +1 is 01:30Z, which the clocks show as 03:30.
    return {
        // Central Europe: summer time from 2026-03-29 01:00Z to 2026-10-25 01:00Z.
        {"Europe/Berlin", At(2026, 1, 15, 12), At(2026, 1, 15, 11, 0, 0, K::Utc)},
        {"Europe/Berlin", At(2026, 6, 15, 12), At(2026, 6, 15, 10, 0, 0, K::Utc)},
        {"Europe/Berlin", At(2026, 3, 29, 1, 59, 59), At(2026, 3, 29, 0, 59, 59, K::Utc)},
        {"Europe/Berlin", At(2026, 3, 29, 2, 30), At(2026, 3, 29, 1, 30, 0, K::Utc), false},
        {"Europe/Berlin", At(2026, 3, 29, 3), At(2026, 3, 29, 1, 0, 0, K::Utc)},
        {"Europe/Berlin", At(2026, 10, 25, 1, 59, 59), At(2026, 10, 24, 23, 59, 59, K::Utc)},
        {"Europe/Berlin", At(2026, 10, 25, 2, 30), At(2026, 10, 25, 0, 30, 0, K::Utc)},
        {"Europe/Berlin", At(2026, 10, 25, 3), At(2026, 10, 25, 2, 0, 0, K::Utc)},
        // US East: daylight time from 2026-03-08 07:00Z to 2026-11-01 06:00Z.
        {"America/New_York", At(2026, 1, 15, 12), At(2026, 1, 15, 17, 0, 0, K::Utc)},
        {"America/New_York", At(2026, 7, 4, 12), At(2026, 7, 4, 16, 0, 0, K::Utc)},
        {"America/New_York", At(2026, 3, 8, 1, 59, 59), At(2026, 3, 8, 6, 59, 59, K::Utc)},
        {"America/New_York", At(2026, 3, 8, 2, 30), At(2026, 3, 8, 7, 30, 0, K::Utc), false},
        {"America/New_York", At(2026, 3, 8, 3), At(2026, 3, 8, 7, 0, 0, K::Utc)},
        {"America/New_York", At(2026, 10, 31, 23, 59, 59), At(2026, 11, 1, 3, 59, 59, K::Utc)},
        {"America/New_York", At(2026, 11, 1, 1, 30), At(2026, 11, 1, 5, 30, 0, K::Utc)},
        {"America/New_York", At(2026, 11, 1, 2), At(2026, 11, 1, 7, 0, 0, K::Utc)},
        // Fixed offsets written as POSIX rules: ten hours east and five west.
        {"ABC-10", At(2026, 6, 15, 12), At(2026, 6, 15, 2, 0, 0, K::Utc)},
        {"XYZ+5", At(2026, 6, 15, 12), At(2026, 6, 15, 17, 0, 0, K::Utc)},
    };
}

TEST(DateTimeZones, ConversionsUseTheOffsetAtThatInstant) {
    for (const auto& c : ZoneCases()) {
        // The C library may quietly take an unknown zone name as UTC, which would show up as wrong
        // offsets below. Naming the missing data makes the cause plain.
        if (!ZoneInstalled(c.zone)) {
            ADD_FAILURE() << "time zone data missing: " << c.zone;
            continue;
        }
        ScopedTimeZone zone(c.zone);
        SCOPED_TRACE(std::string(c.zone) + " " + c.local.ToString());
        const DateTime universal = c.local.ToUniversalTime();
        EXPECT_EQ(universal.ToString(), c.universal.ToString());
        EXPECT_EQ(universal.Kind(), DateTimeKind::Utc);
        // Unspecified is taken as local on the way to UTC, as UTC on the way back.
        EXPECT_EQ(DateTime(c.local.Ticks()).ToUniversalTime(), universal);
        EXPECT_EQ(DateTime(c.universal.Ticks()).ToLocalTime(), c.universal.ToLocalTime());

        const DateTime local = c.universal.ToLocalTime();
        EXPECT_EQ(local.Kind(), DateTimeKind::Local);
        // A skipped reading cannot come back as itself: 02:30 went out as 01:30Z and returns as
        // 03:30, one hour more.
        if (c.exists)
            EXPECT_EQ(local.ToString(), c.local.ToString());
        else
            EXPECT_EQ(local - c.local, TimeSpan(TicksPerHour));
        // Subtraction compares tick counts whatever the kinds, so local minus universal is the
        // zone's offset at that instant.
        EXPECT_EQ(LocalOffsetAtUniversal(c.universal), local - c.universal);
        // Converting a value to the kind it already has changes nothing, so callers may convert
        // without asking for the kind first.
        EXPECT_EQ(local.ToLocalTime(), local);
        EXPECT_EQ(universal.ToUniversalTime(), universal);
    }
}

TEST(DateTimeZones, LocalBinaryHoldsTheUniversalInstant) {
    for (const auto& c : ZoneCases()) {
        if (!ZoneInstalled(c.zone))
            continue;  // reported by the test above
        ScopedTimeZone zone(c.zone);
        SCOPED_TRACE(std::string(c.zone) + " " + c.local.ToString());
        const std::int64_t data = c.local.ToBinary();
        EXPECT_LT(data, 0);
        // The low bits hold the universal ticks and not those of the reading, so the stored number
        // means the same instant in any zone.
        EXPECT_EQ(static_cast<std::uint64_t>(data),
                  LocalBit | static_cast<std::uint64_t>(c.universal.Ticks()));
        EXPECT_EQ(c.local.ToBinaryString(), std::to_string(data));
        const auto back = DateTime::FromBinaryString(c.local.ToBinaryString());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Kind(), DateTimeKind::Local);
        // Compared with the converted instant instead of c.local, because a skipped reading comes
        // back an hour later.
        EXPECT_EQ(*back, c.universal.ToLocalTime());
    }
}

TEST(DateTimeZones, CalendarEdgesConvertWithoutOverflow) {
    for (const char* name : {"Europe/Berlin", "America/New_York", "ABC-14", "XYZ+12"}) {
        if (!ZoneInstalled(name))
            continue;
        ScopedTimeZone zone(name);
        SCOPED_TRACE(name);
        for (const std::int64_t ticks : {std::int64_t{0}, std::int64_t{1}, DateTime::MaxTicks}) {
            const DateTime local(ticks, DateTimeKind::Local);
            // The offset is looked up as if the local ticks were universal. That is exact here,
            // since these zones have no clock change near either end of the calendar.
            const std::int64_t offset =
                LocalOffsetAtUniversal(DateTime(ticks, DateTimeKind::Utc)).Ticks();
            // East of UTC the first instants lie before year one in universal
            // time: they are stored with 2^62 added and still come back.
            const std::int64_t universal = ticks - offset;
            const std::int64_t stored = universal < 0 ? universal + Ceiling : universal;
            // With "ABC-14" local tick 0 is 14 hours before year one and is stored as 2^62 minus
            // 14 hours. With "XYZ+12" local MaxTicks lies 12 hours past the calendar in universal
            // time and is stored as it is, which still fits below 2^62.
            EXPECT_EQ(local.ToBinary(), LocalData(static_cast<std::uint64_t>(stored)));
            const auto back = DateTime::TryFromBinary(local.ToBinary());
            ASSERT_TRUE(back) << ticks;
            EXPECT_EQ(back->Ticks(), ticks);
            EXPECT_EQ(back->Kind(), DateTimeKind::Local);
            // Plain conversions stay within the calendar instead.
            const DateTime toUniversal = local.ToUniversalTime();
            EXPECT_GE(toUniversal.Ticks(), 0);
            EXPECT_LE(toUniversal.Ticks(), DateTime::MaxTicks);
            const DateTime toLocal = DateTime(ticks, DateTimeKind::Utc).ToLocalTime();
            EXPECT_GE(toLocal.Ticks(), 0);
            EXPECT_LE(toLocal.Ticks(), DateTime::MaxTicks);
        }
    }
}

TEST(DateTimeZones, ZoneChangeWhileClosedKeepsTheInstant) {
    std::string text;
    DateTime written;
    {
        ScopedTimeZone east("ABC-10");
        written = At(2026, 6, 15, 12);
        // Has to run while the first zone is set, since that is where noon becomes 02:00Z.
        text = written.ToBinaryString();
    }
    ScopedTimeZone west("XYZ+5");
    const auto read = DateTime::FromBinaryString(text);
    ASSERT_TRUE(read);
    // 02:00Z on the 15th is 21:00 on the 14th five hours west. The reading changes with the zone,
    // the instant does not.
    EXPECT_EQ(read->ToString(), "2026-06-14 21:00:00");
    EXPECT_EQ(read->ToUniversalTime().ToString(), "2026-06-15 02:00:00");
}

// ---- Daylight-saving changes ----

// Central Europe, 2026: the clocks go forward at 01:00Z on March 29th
// (02:00 CET becomes 03:00 CEST) and back at 01:00Z on October 25th (03:00
// CEST becomes 02:00 CET, so 02:00-03:00 occurs twice).
constexpr const char* Berlin = "Europe/Berlin";

DateTime Utc(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return At(y, mo, d, h, mi, s, DateTimeKind::Utc);
}

class DateTimeDaylightSaving : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test here works with a
        // wrong zone.
        if (!ZoneInstalled(Berlin))
            GTEST_FAIL() << "time zone data missing: " << Berlin;
        zone_.emplace(Berlin);
    }

private:
    // Optional because the zone may be set only after the check in SetUp. It then lasts as long as
    // the fixture, so the whole test body runs in it.
    std::optional<ScopedTimeZone> zone_;
};

TEST_F(DateTimeDaylightSaving, TheRepeatedHourKeepsBothInstants) {
    const DateTime first = Utc(2026, 10, 25, 0, 30).ToLocalTime();
    const DateTime second = Utc(2026, 10, 25, 1, 30).ToLocalTime();
    // Same wall-clock reading, compared as such...
    EXPECT_EQ(first.ToString(), "2026-10-25 02:30:00");
    EXPECT_EQ(second.ToString(), "2026-10-25 02:30:00");
    // Equality cannot tell the two passes apart, so code that needs the real order or distance
    // must use ElapsedBetween.
    EXPECT_EQ(first, second);
    EXPECT_EQ(second - first, TimeSpan());
    // ...but an hour apart, and each converts back to its own instant.
    EXPECT_EQ(ElapsedBetween(first, second), TimeSpan(TicksPerHour));
    EXPECT_EQ(ElapsedBetween(second, first), TimeSpan(-TicksPerHour));
    EXPECT_EQ(first.ToUniversalTime().ToString(), "2026-10-25 00:30:00");
    EXPECT_EQ(second.ToUniversalTime().ToString(), "2026-10-25 01:30:00");
    // A reading made from calendar fields has no instant of its own: the zone
    // takes it as the first of the two.
    const DateTime fields = At(2026, 10, 25, 2, 30);
    // With no instant of its own, 02:30 is taken at the summer offset as 00:30Z. That is zero from
    // the first pass and an hour before the second.
    EXPECT_EQ(ElapsedBetween(fields, first), TimeSpan());
    EXPECT_EQ(ElapsedBetween(fields, second), TimeSpan(TicksPerHour));
}

TEST_F(DateTimeDaylightSaving, ElapsedTimeIsTheRealTimeAcrossEachChange) {
    struct Case {
        const char* name;
        DateTime from, to;   // universal instants
        TimeSpan wallClock;  // the difference of the local readings
    };
    // In the autumn minute the reading goes from 02:59:30 to 02:00:30, which is 60 - 3600 = -3540
    // seconds, though one minute has passed. In the spring minute it goes from 01:59:30 to
    // 03:00:30, or 3660 seconds. A day runs from 14:00 to 13:00 in autumn, 23 hours, and from
    // 13:00 to 14:00 in spring, 25 hours.
    const std::vector<Case> cases = {
        {"autumn, an hour", Utc(2026, 10, 25, 0, 30), Utc(2026, 10, 25, 1, 30), TimeSpan()},
        {"autumn, a minute", Utc(2026, 10, 25, 0, 59, 30), Utc(2026, 10, 25, 1, 0, 30),
         TimeSpan::FromSeconds(60 - 3600)},
        {"autumn, a day", Utc(2026, 10, 24, 12), Utc(2026, 10, 25, 12), TimeSpan::FromHours(23)},
        {"spring, an hour", Utc(2026, 3, 29, 0, 30), Utc(2026, 3, 29, 1, 30),
         TimeSpan::FromHours(2)},
        {"spring, a minute", Utc(2026, 3, 29, 0, 59, 30), Utc(2026, 3, 29, 1, 0, 30),
         TimeSpan::FromSeconds(60 + 3600)},
        {"spring, a day", Utc(2026, 3, 28, 12), Utc(2026, 3, 29, 12), TimeSpan::FromHours(25)},
        {"summer, no change", Utc(2026, 6, 15, 10), Utc(2026, 6, 15, 11), TimeSpan::FromHours(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTime from = c.from.ToLocalTime();
        const DateTime to = c.to.ToLocalTime();
        EXPECT_EQ(ElapsedBetween(from, to), c.to - c.from);
        // Swapping the arguments must give the exact negative, also where the wall-clock
        // difference has the other sign.
        EXPECT_EQ(ElapsedBetween(to, from), c.from - c.to);
        EXPECT_EQ(to - from, c.wallClock);
        // The same instants through the binary form, as a relaunch reads them.
        EXPECT_EQ(ElapsedBetween(DateTime::FromBinary(from.ToBinary()),
                                 DateTime::FromBinary(to.ToBinary())),
                  c.to - c.from);
        // A local and a universal value compare as instants too.
        EXPECT_EQ(ElapsedBetween(c.from, to), c.to - c.from);
        EXPECT_EQ(ElapsedBetween(from, c.to), c.to - c.from);
    }
}

TEST_F(DateTimeDaylightSaving, AddingMovesTheInstant) {
    struct Case {
        const char* name;
        DateTime start;  // universal
        double seconds;
        const char* local;
        const char* universal;
    };
    // In the first row 00:55Z reads 02:55 at +2. Ten minutes later it is 01:05Z, which reads 02:05
    // at +1, so the reading falls back while the time goes on.
    const std::vector<Case> cases = {
        {"into the repeated hour", Utc(2026, 10, 25, 0, 55), 600, "2026-10-25 02:05:00",
         "2026-10-25 01:05:00"},
        {"back out of it", Utc(2026, 10, 25, 1, 5), -600, "2026-10-25 02:55:00",
         "2026-10-25 00:55:00"},
        {"over the gap", Utc(2026, 3, 29, 0, 55), 600, "2026-03-29 03:05:00",
         "2026-03-29 01:05:00"},
        {"back over the gap", Utc(2026, 3, 29, 1, 5), -600, "2026-03-29 01:55:00",
         "2026-03-29 00:55:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DateTime start = c.start.ToLocalTime();
        const TimeSpan span = TimeSpan::FromSeconds(c.seconds);
        // Five ways to make the same move, which must agree on reading, kind and instant.
        // Subtracting the negated span takes the path through operator-.
        for (const DateTime moved :
             {start + span, start - -span, start.AddSeconds(c.seconds),
              start.AddMilliseconds(c.seconds * 1000), start.AddMinutes(c.seconds / 60)}) {
            EXPECT_EQ(moved.ToString(), c.local);
            EXPECT_EQ(moved.Kind(), DateTimeKind::Local);
            EXPECT_EQ(moved.ToUniversalTime().ToString(), c.universal);
            EXPECT_EQ(ElapsedBetween(start, moved), span);
        }
    }
    // Without an instant of its own a local value moves its reading.
    EXPECT_EQ((At(2026, 10, 25, 2, 55) + TimeSpan::FromMinutes(10)).ToString(),
              "2026-10-25 03:05:00");
}

TEST_F(DateTimeDaylightSaving, BinaryFormKeepsTheSecondOfTheRepeatedHour) {
    const DateTime first = Utc(2026, 10, 25, 0, 30).ToLocalTime();
    const DateTime second = Utc(2026, 10, 25, 1, 30).ToLocalTime();
    // The readings are equal, so the universal ticks inside are what tells the two apart once they
    // are stored.
    EXPECT_NE(first.ToBinary(), second.ToBinary());
    EXPECT_EQ(static_cast<std::uint64_t>(second.ToBinary()),
              LocalBit | static_cast<std::uint64_t>(Utc(2026, 10, 25, 1, 30).Ticks()));
    const auto back = DateTime::FromBinaryString(second.ToBinaryString());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToString(), "2026-10-25 02:30:00");
    EXPECT_EQ(back->ToUniversalTime(), Utc(2026, 10, 25, 1, 30));
    EXPECT_EQ(back->ToBinary(), second.ToBinary());
    // The value read back still knows its instant: it is an hour after the first pass, not zero.
    EXPECT_EQ(ElapsedBetween(first, *back), TimeSpan(TicksPerHour));
}

TEST_F(DateTimeDaylightSaving, FakeClockRunsLikeADeviceClock) {
    struct Case {
        const char* name;
        DateTime start;                     // local
        std::vector<const char*> readings;  // every 30 minutes from the start
    };
    // In autumn 02:00 and 02:30 each appear twice, so the reading gains an hour and a half over
    // five steps that take two and a half hours. In spring it jumps from 01:30 to 03:00.
    const std::vector<Case> cases = {
        {"autumn",
         At(2026, 10, 25, 1, 30),
         {"2026-10-25 01:30:00", "2026-10-25 02:00:00", "2026-10-25 02:30:00",
          "2026-10-25 02:00:00", "2026-10-25 02:30:00", "2026-10-25 03:00:00"}},
        {"spring",
         At(2026, 3, 29, 1, 0),
         {"2026-03-29 01:00:00", "2026-03-29 01:30:00", "2026-03-29 03:00:00",
          "2026-03-29 03:30:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(c.start);
        const DateTime first = clock.Now();
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            if (i > 0)
                clock.Advance(TimeSpan::FromMinutes(30));
            const DateTime now = clock.Now();
            EXPECT_EQ(now.ToString(), c.readings[i]) << i;
            // Measured from the first reading, so an error in a single step would also show in the
            // steps after it.
            EXPECT_EQ(now.Kind(), DateTimeKind::Local);
            EXPECT_EQ(ElapsedBetween(first, now),
                      TimeSpan::FromMinutes(30 * static_cast<double>(i)));
        }
    }

    // Setting it to a moment it showed puts it back at that instant, also in
    // the second pass of the repeated hour.
    FakeClock clock(At(2026, 10, 25, 2, 30));
    // Set from fields, 02:30 is the first pass, 00:30Z. An hour on it is 01:30Z, the second pass
    // with the same reading.
    clock.Advance(TimeSpan::FromHours(1));
    const DateTime second = clock.Now();
    EXPECT_EQ(second.ToString(), "2026-10-25 02:30:00");
    // The sum keeps the instant 01:30Z and gives 01:40Z. Had Set looked at the reading 02:40
    // alone, it would have taken the first pass and shown 00:40Z.
    clock.Set(second + TimeSpan::FromMinutes(10));
    EXPECT_EQ(clock.Now().ToUniversalTime(), Utc(2026, 10, 25, 1, 40));
    // A reading the clocks skip is shown as the hour after it.
    clock.Set(At(2026, 3, 29, 2, 30));
    EXPECT_EQ(clock.Now().ToString(), "2026-03-29 03:30:00");
}

TEST(DateTimeElapsed, SaturatesAtTheEndsOfTheTickRange) {
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    // The true distance is 2^64 - 1 ticks, twice what the signed type holds, so the result stops
    // at its limit.
    EXPECT_EQ(ElapsedBetween(DateTime(lowest), DateTime(highest)).Ticks(), highest);
    EXPECT_EQ(ElapsedBetween(DateTime(highest), DateTime(lowest)).Ticks(), lowest);
    EXPECT_EQ(ElapsedBetween(DateTime(lowest, DateTimeKind::Local),
                             DateTime(highest, DateTimeKind::Local))
                  .Ticks(),
              highest);
    // Moving by the largest spans stays defined too (UBSan watches).
    const DateTime now = FakeClock(At(2026, 6, 15, 12)).Now();
    // The operators stop at the limits of the tick type, beyond the calendar, while AddSeconds
    // below stops at the calendar's own ends.
    EXPECT_EQ((now + TimeSpan(highest)).Ticks(), highest);
    // The lowest value has no positive counterpart, so the subtraction must not be done by simply
    // negating the span.
    EXPECT_EQ((now - TimeSpan(lowest)).Ticks(), highest);
    EXPECT_EQ(now.AddSeconds(-1e300), DateTime::MinValue());
}

// ---- Binary form ----

TEST(DateTimeBinary, KnownValues) {
    // A fixed offset without clock changes, so the expected numbers can be worked out by hand.
    ScopedTimeZone zone("ABC-10");
    struct Case {
        DateTime date;
        std::int64_t data;
    };
    // The last row traced: ten hours are 360,000,000,000 ticks, so the universal tick is minus
    // that amount. Adding 2^62 makes it storable, and setting the sign bit subtracts 2^63, which
    // gives -2^62 - 360,000,000,000, the number written there.
    const std::vector<Case> cases = {
        {DateTime(Y2000, DateTimeKind::Unspecified), Y2000},
        {DateTime(Y2000, DateTimeKind::Utc), Y2000 + Ceiling},
        {DateTime(0, DateTimeKind::Utc), Ceiling},
        {DateTime(DateTime::MaxTicks, DateTimeKind::Unspecified), DateTime::MaxTicks},
        // 2000-01-01 10:00 at UTC+10 is 2000-01-01 00:00 universal.
        {DateTime(Y2000 + 10 * TicksPerHour, DateTimeKind::Local), LocalData(Y2000)},
        // Local midnight of year one is 14:00 the day before in universal time.
        {DateTime(0, DateTimeKind::Local), -4'611'686'378'427'387'904},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.ToBinary(), c.data) << c.date.ToIsoString();
        const DateTime back = DateTime::FromBinary(c.data);
        EXPECT_EQ(back.Ticks(), c.date.Ticks());
        EXPECT_EQ(back.Kind(), c.date.Kind());
    }
    // The same value put together from its parts, so the long literal above is checked against the
    // rule.
    EXPECT_EQ(DateTime(0, DateTimeKind::Local).ToBinary(),
              LocalData(static_cast<std::uint64_t>(Ceiling - 10 * TicksPerHour)));
}

TEST(DateTimeBinary, LocalTicksJustBelowTheCeilingAreNegative) {
    ScopedTimeZone zone("ABC-10");
    struct Case {
        std::uint64_t low;
        // What TryFromBinary gives. It refuses data whose local time falls outside the calendar.
        std::optional<std::int64_t> strictTicks;  // nullopt: refused
        // What FromBinary gives. It accepts the same data and moves the result to the nearer end
        // of the calendar.
        std::int64_t lenientTicks;
    };
    // Low bits less than a day under 2^62 stand for negative universal ticks. The first row is -1
    // hour, and with +10 hours it is 09:00. The third is one tick short of -24 hours, which leaves
    // about -14 hours and so is refused or becomes 0.
    const std::vector<Case> cases = {
        // An hour before year one in universal time is 09:00 on day one here.
        {static_cast<std::uint64_t>(Ceiling - TicksPerHour), 9 * TicksPerHour, 9 * TicksPerHour},
        {static_cast<std::uint64_t>(Ceiling - 1), 10 * TicksPerHour - 1, 10 * TicksPerHour - 1},
        // Just under a day before: still before year one once the offset is added.
        {static_cast<std::uint64_t>(Ceiling - TicksPerDay + 1), std::nullopt, 0},
        // Exactly a day below 2^62 is no longer negative; far beyond the calendar.
        {static_cast<std::uint64_t>(Ceiling - TicksPerDay), std::nullopt, DateTime::MaxTicks},
        {0, 10 * TicksPerHour, 10 * TicksPerHour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.low);
        const auto strict = DateTime::TryFromBinary(LocalData(c.low));
        EXPECT_EQ(strict.has_value(), c.strictTicks.has_value());
        // Both must hold a value before they are dereferenced; a mismatch has already been
        // reported by the line above.
        if (strict && c.strictTicks) {
            EXPECT_EQ(strict->Ticks(), *c.strictTicks);
            EXPECT_EQ(strict->Kind(), DateTimeKind::Local);
        }
        const DateTime lenient = DateTime::FromBinary(LocalData(c.low));
        EXPECT_EQ(lenient.Ticks(), c.lenientTicks);
        EXPECT_EQ(lenient.Kind(), DateTimeKind::Local);
    }
}

TEST(DateTimeBinary, DataThatIsNoDateIsRefused) {
    // No offset is added, so a value past the calendar cannot be brought back inside by the zone.
    ScopedTimeZone zone("UTC0");
    // The local and the universal bit together name no kind, however small the ticks below them
    // are.
    const std::int64_t bothKindBits = static_cast<std::int64_t>((std::uint64_t{3} << 62) | 5u);
    // The universal bit with ticks one past the end of the calendar: a valid kind on a date that
    // does not exist.
    const std::int64_t utcBeyond = Ceiling + DateTime::MaxTicks + 1;
    for (const std::int64_t data : {bothKindBits, utcBeyond, DateTime::MaxTicks + 1,
                                    std::numeric_limits<std::int64_t>::max()}) {
        EXPECT_FALSE(DateTime::TryFromBinary(data)) << data;
        EXPECT_FALSE(DateTime::FromBinaryString(std::to_string(data))) << data;
        const DateTime lenient = DateTime::FromBinary(data);
        EXPECT_GE(lenient.Ticks(), 0);
        EXPECT_LE(lenient.Ticks(), DateTime::MaxTicks);
    }
    // Out-of-range ticks never leak into the kind bits.
    EXPECT_EQ(DateTime(-5, DateTimeKind::Utc).ToBinary(), Ceiling);
    EXPECT_EQ(
        DateTime(std::numeric_limits<std::int64_t>::max(), DateTimeKind::Unspecified).ToBinary(),
        DateTime::MaxTicks);
}

TEST(DateTimeBinary, TextParsingIsStrict) {
    ScopedTimeZone zone("UTC0");
    struct Case {
        std::string text;
        bool accepted;
    };
    // The first three are one value of each kind: 2000-01-01 unspecified, the same as universal
    // with 2^62 added, and a local one holding 2026-06-15 12:00Z. The refused ones include a sign
    // or space that common number parsers let through, and numbers just outside 64 bits, which
    // must not wrap or saturate.
    const std::vector<Case> cases = {
        {"630822816000000000", true},
        {"5242508834427387904", true},
        {"-8584200820854775808", true},
        {"-9223372036854775808", true},  // the lowest value: local, universal tick zero
        {"0", true},
        {"-0", true},
        {"", false},
        {"-", false},
        {"+5", false},
        {" 5", false},
        {"5 ", false},
        {"5\n", false},
        {"\t5", false},
        {"--5", false},
        {"5x", false},
        {"0x10", false},
        {"1.5", false},
        {"1e3", false},
        {"9223372036854775808", false},   // one above the highest
        {"-9223372036854775809", false},  // one below the lowest
        {"99999999999999999999999", false},
        {std::string("5\0", 2), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::FromBinaryString(c.text).has_value(), c.accepted)
            << '"' << c.text << '"';

    // The sign bit alone: local kind with universal tick zero, which the zone set here leaves at
    // zero. Its size has no positive counterpart, so a parser that reads the digits first and
    // negates afterwards would overflow.
    const auto lowest = DateTime::FromBinaryString("-9223372036854775808");
    ASSERT_TRUE(lowest);
    EXPECT_EQ(lowest->Ticks(), 0);
    EXPECT_EQ(lowest->Kind(), DateTimeKind::Local);
    const auto utc = DateTime::FromBinaryString("5242508834427387904");
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc->Ticks(), Y2000);
}

// ---- Clock ----

TEST(DateTimeClock, SystemClockGivesLocalNow) {
    ScopedTimeZone zone("ABC-10");
    // The two system readings bracket the call, so the check needs no tolerance and does not
    // depend on how fast the machine is.
    const auto before = std::chrono::system_clock::now();
    const DateTime now = SystemClock().Now();
    const auto after = std::chrono::system_clock::now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    const auto ticksOf = [](std::chrono::system_clock::time_point point) {
        using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
        // Rounds down to whole ticks. Rounding up could put the lower bound above a Now taken
        // within the same tick.
        return DateTime::UnixEpochTicks +
               std::chrono::floor<Ticks>(point.time_since_epoch()).count();
    };
    const std::int64_t universal = now.ToUniversalTime().Ticks();
    EXPECT_GE(universal, ticksOf(before));
    EXPECT_LE(universal, ticksOf(after));
    // The bounds above look at universal time, so the ten hours of the zone are checked on their
    // own here.
    EXPECT_EQ(now.Ticks() - universal, 10 * TicksPerHour);
}

TEST(DateTimeClock, SystemClockCountsTheTimeSinceBootAlongTheWallClock) {
    const SystemClock clock;
    const TimeSpan before = clock.Monotonic();
    const DateTime wall = clock.Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const TimeSpan passed = clock.Monotonic() - before;
    EXPECT_GE(passed, TimeSpan::FromMilliseconds(20));
    EXPECT_NEAR(passed.TotalSeconds(), ElapsedBetween(wall, clock.Now()).TotalSeconds(), 0.5);
}

TEST(DateTimeClock, FakeClockMovesOnlyWhenTold) {
    FakeClock clock(At(2026, 6, 15, 12));
    EXPECT_EQ(clock.Now(), At(2026, 6, 15, 12));
    clock.Advance(TimeSpan::FromSeconds(5));
    EXPECT_EQ(clock.Now().ToString(), "2026-06-15 12:00:05");
    EXPECT_EQ(clock.Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(clock.Monotonic(), TimeSpan::FromSeconds(5));
    // Set by its owner, ahead or back: the wall clock alone moves.
    clock.Jump(TimeSpan::FromHours(-1));
    clock.Set(At(2026, 6, 15, 8));
    clock.Advance(TimeSpan::FromSeconds(-3));
    EXPECT_EQ(clock.Now().ToString(), "2026-06-15 07:59:57");
    EXPECT_EQ(clock.Monotonic(), TimeSpan::FromSeconds(5));
}

TEST(DateTimeClock, AFrameSeesOneMomentAndTheRestTheClock) {
    auto clock = std::make_shared<FakeClock>(At(2026, 6, 15, 12));
    Services::SetClock(clock);
    {
        const FrameTime frame;
        clock->Advance(TimeSpan::FromSeconds(1));
        EXPECT_EQ(Now(), At(2026, 6, 15, 12));
        EXPECT_EQ(Monotonic(), TimeSpan());
        const FrameTime inner;  // a frame within a frame is the same frame
        EXPECT_EQ(Now(), At(2026, 6, 15, 12));
        // Another thread reads the clock.
        DateTime elsewhere;
        std::thread([&] { elsewhere = Now(); }).join();
        EXPECT_EQ(elsewhere, At(2026, 6, 15, 12, 0, 1));
    }
    EXPECT_EQ(Now(), At(2026, 6, 15, 12, 0, 1));
    EXPECT_EQ(Monotonic(), TimeSpan::FromSeconds(1));
    Services::Reset();
}

}  // namespace
}  // namespace Tarvic::Platform
