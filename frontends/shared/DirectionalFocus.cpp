#include "frontends/shared/DirectionalFocus.h"

#include <algorithm>
#include <cmath>

namespace Tarvic::Frontends::Shared {

namespace {

using Engine::Axis;

// The gap between two intervals, zero when they overlap.
float Gap(float startA, float endA, float startB, float endB) {
    return std::max({0.0f, startB - endA, startA - endB});
}

float Mid(const Engine::Rect& rect, Axis axis) {
    return rect.Start(axis) + rect.Length(axis) / 2.0f;
}

}  // namespace

std::optional<std::size_t> DirectionalFocus::Nearest(std::span<const Engine::Rect> boxes,
                                                     const Engine::Rect& from,
                                                     Direction direction) {
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    const Axis along = horizontal ? Axis::Horizontal : Axis::Vertical;
    const Axis across = horizontal ? Axis::Vertical : Axis::Horizontal;
    // Measured in the way's sense, so that "past" is always "greater".
    const float sense =
        direction == Direction::Right || direction == Direction::Down ? 1.0f : -1.0f;
    const float farEdge = sense > 0.0f ? from.End(along) : from.Start(along);

    std::optional<std::size_t> best;
    float bestScore = 0.0f;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Engine::Rect& box = boxes[i];
        if (box == from || (Mid(box, along) - farEdge) * sense <= 0.0f)
            continue;
        const float nearEdge = sense > 0.0f ? box.Start(along) : box.End(along);
        const float gapAlong = std::max(0.0f, (nearEdge - farEdge) * sense);
        const float gapAcross =
            Gap(from.Start(across), from.End(across), box.Start(across), box.End(across));
        const float offset = std::abs(Mid(box, across) - Mid(from, across));
        const float score = gapAlong + 2.0f * gapAcross + 0.25f * offset;
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

std::optional<DirectionalFocus::Direction> DirectionalFocus::FromKey(std::string_view key) {
    if (key == "Left")
        return Direction::Left;
    if (key == "Right")
        return Direction::Right;
    if (key == "Up")
        return Direction::Up;
    if (key == "Down")
        return Direction::Down;
    return std::nullopt;
}

}  // namespace Tarvic::Frontends::Shared
