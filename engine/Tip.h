#pragma once

#include <string>

#include "engine/Geometry.h"
#include "engine/Widget.h"

namespace Tarvic::Engine {

class Scene;
class SceneObject;

// A name an element shows while the pointer rests on it (a mouse) or holds
// it down (a finger's long press): what a picture alone does not say. The
// front ends report the pointer (PointAt, Clear); the scene keeps the one tip
// pointed at, for a view to show above everything.
class Tip : public Widget {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { Assign(text_, std::move(text)); }

    // The tip pointed at now: its text and its element's rectangle.
    struct Pointed {
        bool shown = false;
        std::string text;
        Rect anchor{};
    };

    // The topmost shown element with a tip under a point in reference units
    // (after a layout pass); an element drawn later over the point that blocks
    // taps, or a tappable one, hides it (nullptr).
    static const Tip* At(const SceneObject& root, Vec2 point);
    // The pointer is at `point`: the tip there, if any, is the one pointed at.
    static void PointAt(Scene& scene, Vec2 point);
    // The pointer left: no tip is pointed at.
    static void Clear(Scene& scene);
    static const Pointed& Current(const Scene& scene);
    // The scene is going: what was pointed at in it is forgotten (another
    // scene made later at the same place starts with nothing pointed at).
    static void Forget(const Scene& scene);

private:
    std::string text_;
};

}  // namespace Tarvic::Engine
