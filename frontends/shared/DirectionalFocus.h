#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/Geometry.h"

namespace Tarvic::Frontends::Shared {

// Where an arrow key, a D-pad or a stick moves the focus: to the nearest box
// that lies that way, judged by the boxes' edges and centres, never by the
// order of the tree (Tab keeps that).
//
// A box lies that way when its centre is past the far edge of the focused one
// (to the right of its right edge, for Right). Of those, the one with the
// smallest score wins: the gap along the way, plus twice the gap across it
// (zero while the two overlap across, so a box in the same row or column is
// preferred to a nearer one askew), plus a quarter of the offset of the
// centres across it (to break ties in a grid). Equal scores go to the box
// listed first.
class DirectionalFocus {
public:
    enum class Direction { Left, Right, Up, Down };

    // The index of the box to go to from `from`, or nullopt when none lies that way.
    static std::optional<std::size_t> Nearest(std::span<const Engine::Rect> boxes,
                                              const Engine::Rect& from, Direction direction);

    // "Left", "Right", "Up", "Down" (a key's name as FrontEndConfig::KeyName gives it).
    static std::optional<Direction> FromKey(std::string_view key);
};

}  // namespace Tarvic::Frontends::Shared
