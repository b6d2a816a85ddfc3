#pragma once

namespace Tarvic {

// The player's text size and "reduce motion", kept in the settings store and
// applied to the engine (Engine::TextScale, Engine::Motion) at once: a change
// shows on the next frame, without a new start.
class DisplaySettings {
public:
    DisplaySettings() = delete;

    // Percent of the data files' sizes: 100, 125 or 150.
    static constexpr const char* TextSizeKey = "text_size";
    // 1 stops decorative motion; absent until the player chooses, when the
    // front end's default stands (the browser's prefers-reduced-motion).
    static constexpr const char* ReduceMotionKey = "reduce_motion";

    // Reads both and applies them; called as a game starts.
    static void Apply(bool reduceMotionByDefault);

    static int TextSize();
    // Stores and applies; a size not offered is normal size.
    static void SetTextSize(int percent);
    // The next size offered after the current one, the largest back to normal.
    static int NextTextSize();

    static bool ReduceMotion();
    static void SetReduceMotion(bool reduce);
};

}  // namespace Tarvic
