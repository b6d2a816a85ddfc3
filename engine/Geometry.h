#pragma once

namespace Tarvic::Engine {

// Screen space runs right and down: (0, 0) is the top-left corner.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const Vec2&) const = default;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    // Half-open, so that two touching rectangles never both hold a point.
    bool Contains(Vec2 point) const {
        return point.x >= x && point.x < Right() && point.y >= y && point.y < Bottom();
    }
    bool operator==(const Rect&) const = default;
};

// Space kept free inside a container, per side.
struct Insets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const Insets&) const = default;
};

}  // namespace Tarvic::Engine
