#include "frontends/window/WindowPlacement.h"

#include <algorithm>
#include <cmath>

#include "platform/SettingsStore.h"

namespace Tarvic::Frontends::Window {

namespace {

constexpr const char* KeyX = "window_x";
constexpr const char* KeyY = "window_y";
constexpr const char* KeyWidth = "window_width";
constexpr const char* KeyHeight = "window_height";
// Coordinates past this are taken for a damaged file.
constexpr int Far = 100000;

int FrameWidth(const WindowPlacement::Frame& frame) {
    return frame.left + frame.right;
}

int FrameHeight(const WindowPlacement::Frame& frame) {
    return frame.top + frame.bottom;
}

// The outer rectangle centred in `usable`, at its top when it is too high.
WindowPlacement::Rect Centred(WindowPlacement::Rect window, const WindowPlacement::Frame& frame,
                              const WindowPlacement::Rect& usable) {
    const int outerWidth = window.width + FrameWidth(frame);
    const int outerHeight = window.height + FrameHeight(frame);
    window.x = usable.x + std::max(0, (usable.width - outerWidth) / 2);
    window.y = usable.y + std::max(0, (usable.height - outerHeight) / 2);
    return window;
}

}  // namespace

WindowPlacement::Rect WindowPlacement::Fitted(const Rect& usable, const Frame& frame) {
    const int roomWidth = std::max(1, usable.width - FrameWidth(frame));
    const int roomHeight = std::max(1, usable.height - FrameHeight(frame));
    // The height the width allows, and the other way round; the smaller wins.
    int height = roomHeight;
    int width = height * ShapeWidth / ShapeHeight;
    if (width > roomWidth) {
        width = roomWidth;
        height = width * ShapeHeight / ShapeWidth;
    }
    return {0, 0, std::max(1, width), std::max(1, height)};
}

WindowPlacement::Rect WindowPlacement::Inside(Rect window, const Frame& frame, const Rect& usable) {
    const int roomWidth = std::max(1, usable.width - FrameWidth(frame));
    const int roomHeight = std::max(1, usable.height - FrameHeight(frame));
    if (window.width > roomWidth || window.height > roomHeight) {
        // Shrunk in the window's own shape.
        const double scale = std::min(static_cast<double>(roomWidth) / window.width,
                                      static_cast<double>(roomHeight) / window.height);
        window.width =
            std::clamp(static_cast<int>(std::lround(window.width * scale)), 1, roomWidth);
        window.height =
            std::clamp(static_cast<int>(std::lround(window.height * scale)), 1, roomHeight);
    }
    const int outerWidth = window.width + FrameWidth(frame);
    const int outerHeight = window.height + FrameHeight(frame);
    window.x =
        std::clamp(window.x, usable.x, std::max(usable.x, usable.x + usable.width - outerWidth));
    window.y =
        std::clamp(window.y, usable.y, std::max(usable.y, usable.y + usable.height - outerHeight));
    return window;
}

WindowPlacement::Rect WindowPlacement::First(const Request& request) {
    if (request.size) {
        // As asked; placed where it was left when all of it is on the screen.
        Rect window = Centred(*request.size, request.frame, request.usable);
        if (request.remembered) {
            Rect there = window;
            there.x = request.remembered->x;
            there.y = request.remembered->y;
            if (Inside(there, request.frame, request.usable) == there)
                window = there;
        }
        return window;
    }
    if (request.remembered)
        return Inside(*request.remembered, request.frame, request.usable);
    return Centred(Fitted(request.usable, request.frame), request.frame, request.usable);
}

std::optional<WindowPlacement::Rect> WindowPlacement::Remembered(
    const Platform::SettingsStore& settings) {
    for (const char* key : {KeyX, KeyY, KeyWidth, KeyHeight}) {
        if (!settings.HasKey(key))
            return std::nullopt;
    }
    const Rect window{settings.GetInt(KeyX), settings.GetInt(KeyY), settings.GetInt(KeyWidth),
                      settings.GetInt(KeyHeight)};
    if (window.width < 1 || window.height < 1 || window.width > Far || window.height > Far ||
        window.x < -Far || window.x > Far || window.y < -Far || window.y > Far)
        return std::nullopt;
    return window;
}

void WindowPlacement::Remember(Platform::SettingsStore& settings, const Rect& window) {
    settings.SetInt(KeyX, window.x);
    settings.SetInt(KeyY, window.y);
    settings.SetInt(KeyWidth, window.width);
    settings.SetInt(KeyHeight, window.height);
}

}  // namespace Tarvic::Frontends::Window
