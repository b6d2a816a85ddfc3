#pragma once

namespace Tarvic::Engine {

// Screen space runs right and down: (0, 0) is the top-left corner.
enum class Axis { Horizontal, Vertical };

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    float Along(Axis axis) const { return axis == Axis::Horizontal ? x : y; }
    bool operator==(const Vec2&) const = default;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    // Left or top, width or height, right or bottom.
    float Start(Axis axis) const { return axis == Axis::Horizontal ? x : y; }
    float Length(Axis axis) const { return axis == Axis::Horizontal ? width : height; }
    float End(Axis axis) const { return axis == Axis::Horizontal ? Right() : Bottom(); }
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
