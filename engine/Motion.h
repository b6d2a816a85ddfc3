#pragma once

namespace Tarvic::Engine {

// The player's "reduce motion": with it on, what moves only to look lively
// stands still or arrives at once; what moves to tell something (a bar that
// fills, a count of seconds) moves as before.
class Motion {
public:
    Motion() = delete;

    static bool Reduced();
    static void SetReduced(bool reduced);
};

}  // namespace Tarvic::Engine
