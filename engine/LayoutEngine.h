#pragma once

#include <cstdint>

#include "engine/Geometry.h"

namespace Tarvic::Engine {

class Scene;
class SceneObject;

// How the reference screen maps onto the output: scaled evenly to fit and
// centred, with bars on the sides that do not fit (letterboxing).
struct Viewport {
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    Rect ToPixels(const Rect& reference) const;
    Vec2 ToPixels(Vec2 reference) const;
    // Nothing maps back from a zero-sized output: the point lands off screen.
    Vec2 ToReference(Vec2 pixels) const;
};

// The layout pass: gives every active element with a Layout its rectangle,
// in reference units and in output pixels. Objects without a Layout take
// their parent's rectangle; the scene root is the whole reference screen.
class LayoutEngine {
public:
    static constexpr float ReferenceWidth = 720.0f;
    static constexpr float ReferenceHeight = 1280.0f;

    static Viewport Fit(float outputWidth, float outputHeight);
    // From the scene root: the whole reference screen. From any other object:
    // its subtree again, inside the rectangle the last pass gave that object.
    static Viewport Compute(SceneObject& root, float outputWidth, float outputHeight);
    // Compute at the reference size: for front ends without pixels (the
    // terminal, scripts), which need the rectangles to tell what covers what.
    static void ComputeAtReferenceSize(SceneObject& root) {
        Compute(root, ReferenceWidth, ReferenceHeight);
    }

    // Recomputes only when something that moves an element changed (the
    // scene's layout revision), the output was resized or another text
    // measure was installed or the text size changed since the last call;
    // true when it did.
    bool Update(Scene& scene, float outputWidth, float outputHeight);
    const Viewport& LastViewport() const { return viewport_; }

private:
    Viewport viewport_{};
    std::uint64_t revision_ = 0;
    std::uint64_t measure_ = 0;
    std::uint64_t textScale_ = 0;
    float width_ = -1.0f;
    float height_ = -1.0f;
    bool computed_ = false;
};

}  // namespace Tarvic::Engine
