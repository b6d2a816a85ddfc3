#pragma once

#include <optional>

namespace Tarvic::Platform {
class SettingsStore;
}

namespace Tarvic::Frontends::Window {

// Where the window goes on the screen, free of any window system so that the
// rules can be tested on their own. Rectangles are in window coordinates; a
// window's outer rectangle is its client area with the frame the window
// manager draws around it.
class WindowPlacement {
public:
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };
    struct Frame {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        bool operator==(const Frame&) const = default;
    };
    // What a start has to go by.
    struct Request {
        // The usable area of the display (without panels and docks).
        Rect usable;
        // The frame expected before the window manager has drawn one.
        Frame frame;
        // The size asked for on the command line, kept as it is.
        std::optional<Rect> size;
        // What the player left the window at: outer position, client size.
        std::optional<Rect> remembered;
    };

    // The game's shape: portrait, 9 wide by 16 high.
    static constexpr int ShapeWidth = 9;
    static constexpr int ShapeHeight = 16;
    static constexpr int MinimumWidth = 270;
    static constexpr int MinimumHeight = 480;
    // A frame's likely size before the window manager tells its own: a title
    // bar and thin borders, with room to spare.
    static constexpr Frame ExpectedFrame{48, 8, 8, 8};

    // The first window: its outer position and its client size. The size
    // asked for stays as it is; a remembered one shrinks to the screen; else
    // the largest portrait window that fits. Never off the usable area where
    // it fits in it.
    static Rect First(const Request& request);
    // `window` (outer position, client size) moved and, where it must, shrunk
    // in its shape so that with `frame` it lies inside `usable`; unchanged
    // when it does already.
    static Rect Inside(Rect window, const Frame& frame, const Rect& usable);
    // The largest client size of the game's shape whose window fits `usable`.
    static Rect Fitted(const Rect& usable, const Frame& frame);

    // The window the player left, kept in the settings; nullopt when none was
    // kept or the values are out of reason.
    static std::optional<Rect> Remembered(const Platform::SettingsStore& settings);
    static void Remember(Platform::SettingsStore& settings, const Rect& window);
};

}  // namespace Tarvic::Frontends::Window
