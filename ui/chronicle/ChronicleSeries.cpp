#include "ui/chronicle/ChronicleSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/TimeSpan.h"
#include "ui/shared/Wording.h"

namespace Tarvic::UI::Chronicle {

using Core::Model::Chronicle;

namespace {

constexpr int Hour = 60;
constexpr int Day = Chronicle::DayMinutes;

std::string Clock(const Platform::DateTime& local) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.Hour(), local.Minute());
    return text;
}

std::string MonthName(int month) {
    return Wording::Text("chronicle_month_" + std::to_string(month));
}

std::string DateText(const Platform::DateTime& local) {
    return Wording::Fill(
        Wording::Text("chronicle_tick_date"),
        {{"day", std::to_string(local.Day())}, {"month", MonthName(local.Month())}});
}

// The local midnight on or after a local time.
Platform::DateTime NextMidnight(const Platform::DateTime& local) {
    auto midnight = Platform::DateTime::FromParts(local.Year(), local.Month(), local.Day());
    if (!midnight)
        return local;
    if (midnight->Ticks() < local.Ticks())
        midnight = *midnight + Platform::TimeSpan(Platform::TimeSpan::TicksPerHour * 24);
    // A day of a changed clock may start at 01:00: read it again.
    return *Platform::DateTime::FromParts(midnight->Year(), midnight->Month(), midnight->Day());
}

}  // namespace

const char* ChronicleSeries::RangeName(Range range) {
    switch (range) {
        case Range::day:
            return "day";
        case Range::week:
            return "week";
        case Range::all:
            return "all";
    }
    return "all";
}

ChronicleSeries ChronicleSeries::Of(const Chronicle& chronicle, Range range,
                                    Platform::DateTime now) {
    ChronicleSeries series;
    series.origin = chronicle.Origin();
    series.end = std::max(chronicle.MinuteOf(now), 0);
    const int length = range == Range::day    ? Day
                       : range == Range::week ? Chronicle::WeekMinutes
                                              : series.end;
    series.start = std::max(0, series.end - length);
    // A young game still gets an hour of room.
    if (series.end - series.start < Hour)
        series.end = series.start + Hour;

    const auto all = chronicle.Samples();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& sample = all[i];
        const bool before = sample.minute < series.start;
        const bool nextInside = i + 1 < all.size() && all[i + 1].minute >= series.start;
        if (!before || nextInside)
            series.samples.push_back(sample);
        // The span up to this sample, if mostly away.
        if (i > 0 && sample.away >= 0.5f && sample.minute > series.start) {
            const int from = std::max(all[i - 1].minute, series.start);
            if (!series.away.empty() && series.away.back().to == from)
                series.away.back().to = sample.minute;
            else
                series.away.push_back({from, sample.minute});
        }
    }
    // The line runs on to the present with the latest sample (a young game
    // has one sample only).
    if (!series.samples.empty() && series.samples.back().minute < chronicle.MinuteOf(now)) {
        auto present = series.samples.back();
        present.minute = chronicle.MinuteOf(now);
        present.away = 0.0f;
        series.samples.push_back(present);
    }
    for (const auto& finish : chronicle.Finishes()) {
        if (finish.minute >= series.start && finish.minute <= series.end)
            series.finishes.push_back(finish);
    }
    float people = 10.0f;
    float food = 5.0f;
    for (const auto& sample : series.samples) {
        people = std::max({people, sample.population, static_cast<float>(sample.limit)});
        food = std::max(food, std::fabs(sample.foodBalance));
    }
    // Round tops, so that the scale reads easily.
    const auto roundUp = [](float value) {
        const float step = std::pow(10.0f, std::floor(std::log10(std::max(value, 1.0f))));
        for (const float factor : {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f}) {
            if (value <= factor * step)
                return factor * step;
        }
        return 10.0f * step;
    };
    series.peopleTop = roundUp(people * 1.05f);
    series.foodTop = roundUp(food * 1.05f);

    // Ticks on the player's clock, at most six.
    const int span = series.end - series.start;
    const int steps[] = {Hour,    2 * Hour, 4 * Hour, 6 * Hour, 12 * Hour, Day,
                         2 * Day, 7 * Day,  30 * Day, 91 * Day, 365 * Day};
    int step = steps[std::size(steps) - 1];
    for (const int candidate : steps) {
        if (span / candidate <= 5) {
            step = candidate;
            break;
        }
    }
    const Platform::DateTime first = chronicle.InstantOf(series.start).ToLocalTime();
    const auto minuteOfLocal = [&](const Platform::DateTime& local) {
        return chronicle.MinuteOf(local);
    };
    const auto add = [&](const Platform::DateTime& local, std::string label) {
        const int minute = minuteOfLocal(local);
        if (minute >= series.start && minute <= series.end &&
            (series.ticks.empty() || series.ticks.back().minute < minute))
            series.ticks.push_back({minute, std::move(label)});
    };
    if (step < Day) {
        const int hours = step / Hour;
        auto at =
            Platform::DateTime::FromParts(first.Year(), first.Month(), first.Day(), first.Hour());
        for (int guard = 0; at && guard < 64 && minuteOfLocal(*at) <= series.end; ++guard) {
            if (at->Ticks() >= first.Ticks() && at->Hour() % hours == 0)
                add(*at, Clock(*at));
            at = Platform::DateTime::FromParts(at->Year(), at->Month(), at->Day(), at->Hour());
            *at = *at + Platform::TimeSpan(Platform::TimeSpan::TicksPerHour);
        }
    } else if (step < 30 * Day) {
        const int days = step / Day;
        Platform::DateTime at = NextMidnight(first);
        for (int guard = 0; guard < 64 && minuteOfLocal(at) <= series.end; ++guard) {
            add(at, DateText(at));
            at = NextMidnight(at + Platform::TimeSpan(Platform::TimeSpan::TicksPerHour * 24 * days -
                                                      Platform::TimeSpan::TicksPerHour));
        }
    } else {
        const int months = step >= 365 * Day ? 12 : step >= 91 * Day ? 3 : 1;
        int year = first.Year();
        int month = first.Month();
        for (int guard = 0; guard < 600; ++guard) {
            month += 1;
            if (month > 12) {
                month = 1;
                ++year;
            }
            if ((month - 1) % months != 0)
                continue;
            const auto at = Platform::DateTime::FromParts(year, month, 1);
            if (!at || minuteOfLocal(*at) > series.end)
                break;
            add(*at, months == 12 ? std::to_string(year) : MonthName(month));
        }
    }
    return series;
}

float ChronicleSeries::X(int minute) const {
    const int span = std::max(1, end - start);
    return std::clamp(static_cast<float>(minute - start) / static_cast<float>(span), 0.0f, 1.0f);
}

float ChronicleSeries::PeopleY(float people) const {
    return std::clamp(1.0f - people / peopleTop, 0.0f, 1.0f);
}

float ChronicleSeries::FoodY(float balance) const {
    return std::clamp(0.5f - balance / (2.0f * foodTop), 0.0f, 1.0f);
}

std::string ChronicleSeries::TimeLabel(int minute) const {
    const Platform::DateTime local =
        (origin + Platform::TimeSpan(static_cast<std::int64_t>(std::max(0, minute)) *
                                     Platform::TimeSpan::TicksPerMinute))
            .ToLocalTime();
    if (end - start <= Day)
        return Clock(local);
    return DateText(local) + " " + Clock(local);
}

std::vector<std::string> ChronicleSeries::Rows(std::size_t count) const {
    std::vector<std::string> rows;
    if (samples.empty() || count == 0)
        return rows;
    rows.push_back(Wording::Text("chronicle_table_heading"));
    // The samples nearest to evenly spread moments, the last one always.
    std::vector<std::size_t> picked;
    for (std::size_t i = 0; i < count; ++i) {
        const int minute =
            start +
            static_cast<int>(static_cast<long long>(end - start) * static_cast<long long>(i) /
                             static_cast<long long>(std::max<std::size_t>(1, count - 1)));
        std::size_t best = 0;
        for (std::size_t s = 0; s < samples.size(); ++s) {
            if (std::abs(samples[s].minute - minute) < std::abs(samples[best].minute - minute))
                best = s;
        }
        if (picked.empty() || picked.back() != best)
            picked.push_back(best);
    }
    for (const std::size_t index : picked) {
        const auto& sample = samples[index];
        const auto balance = static_cast<long long>(std::lround(sample.foodBalance));
        rows.push_back(Wording::Fill(
            Wording::Text(sample.away >= 0.5f ? "chronicle_table_row_away" : "chronicle_table_row"),
            {{"time", TimeLabel(sample.minute)},
             {"people", Wording::Number(static_cast<std::int64_t>(std::floor(sample.population)))},
             {"limit", Wording::Number(sample.limit)},
             {"food", (balance > 0 ? "+" : "") + std::to_string(balance)}}));
    }
    return rows;
}

}  // namespace Tarvic::UI::Chronicle
