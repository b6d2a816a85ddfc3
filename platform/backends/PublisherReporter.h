#pragma once

namespace Tarvic::Platform {

// The publisher's start and end of play, written by the analytics backend as
// events of kind "publisher".
class PublisherReporter {
public:
    static constexpr const char* GameStartedEvent = "game_started";
    static constexpr const char* LevelCompletedEvent = "level_completed";

    PublisherReporter() = delete;

    // A game started: no level number, no extra properties.
    static void ReportStart();
    // Play ended, reported as a completed level with score 1.0, no level
    // number, no extra properties.
    static void ReportEnd();
};

}  // namespace Tarvic::Platform
