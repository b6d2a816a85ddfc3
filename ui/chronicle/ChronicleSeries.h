#pragma once

#include <string>
#include <vector>

#include "model/Chronicle.h"
#include "platform/DateTime.h"

namespace Tarvic::UI::Chronicle {

// What the chronicle's plots show over one span of time: the samples inside
// it (and the one just before, so that the line starts at the left edge),
// the stretches away, the finishes, and ticks on the player's clock.
struct ChronicleSeries {
    enum class Range { day, week, all };

    struct Tick {
        int minute = 0;
        std::string label;
    };
    struct Span {
        int from = 0;
        int to = 0;
    };

    // Minute 0 of the chronicle (universal).
    Platform::DateTime origin;
    int start = 0;  // minutes of the chronicle
    int end = 0;
    std::vector<Core::Model::Chronicle::Sample> samples;
    std::vector<Span> away;
    std::vector<Core::Model::Chronicle::Finish> finishes;
    std::vector<Tick> ticks;
    // The tops of the scales: people (limit included) and food either way.
    float peopleTop = 10.0f;
    float foodTop = 5.0f;

    static ChronicleSeries Of(const Core::Model::Chronicle& chronicle, Range range,
                              Platform::DateTime now);
    static const char* RangeName(Range range);

    // Where a minute and values fall on a plot, 0..1 (y from the top).
    float X(int minute) const;
    float PeopleY(float people) const;
    float FoodY(float balance) const;

    // A minute on the player's clock: the time of day, with the date when
    // the span is longer than a day.
    std::string TimeLabel(int minute) const;

    // The table the text rendering shows in place of the plots: a few rows
    // spread over the span, the time, people, limit and food balance.
    std::vector<std::string> Rows(std::size_t count) const;
};

}  // namespace Tarvic::UI::Chronicle
