/*
 * Shared arithmetic for containers: the padded area, the children that take part, and the scroll
 * range.
 */
#include "engine/LayoutGroup.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace Tarvic::Engine {

// Padding larger than the container gives a length of 0 instead of a negative one, though the
// origin still moves by the left and top padding.
Rect LayoutGroup::Inner(const Rect& own) const {
    return {own.x + padding_.left, own.y + padding_.top,
            std::max(0.0f, own.width - padding_.left - padding_.right),
            std::max(0.0f, own.height - padding_.top - padding_.bottom)};
}

std::vector<SceneObject*> LayoutGroup::Placeable() const {
    std::vector<SceneObject*> out;
    for (const auto& child : Owner().Children()) {
        if (child->IsShownSelf())
            out.push_back(child.get());
    }
    return out;
}

// Content 900 in room 600 allows 0 to 300; content that fits forces the scroll back to 0.
float LayoutGroup::ClampScroll(float content, float room) {
    // Written without a revision change: the pass only keeps it in range.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, content - room));
    return scroll_;
}

}  // namespace Tarvic::Engine
