#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace Tarvic::Engine {

class Button;
class SceneObject;

// A tappable element found by name, or why there is none.
struct TapLookup {
    Button* button = nullptr;
    std::string error;
    explicit operator bool() const { return button != nullptr; }
};

// Routes taps to buttons: by position for touch and mouse (after a layout
// pass), by name for the scripted driver.
class TapRouter {
public:
    // A thumb's width in reference units: 44 CSS pixels on a phone 360 wide.
    static constexpr float LeastTapSize = 88.0f;
    // Where a button drawn in `rect` takes taps: the rectangle grown evenly to
    // at least LeastTapSize each way, so that a small button (the gear, a
    // close cross, a tab) keeps its look and still takes a thumb.
    static Rect TapArea(const Rect& rect);

    // The topmost tappable button under a point in reference units, among
    // shown elements; later siblings and children lie on top. A button drawn
    // under the point comes first; else the nearest whose tap area holds it.
    // Elements whose layout blocks taps stop the search there (nullptr), and
    // a clipping element hides the parts of its children outside it.
    static Button* HitTest(const SceneObject& root, Vec2 point);
    // HitTest, then Tap(); true when an operation ran.
    static bool TapAt(const SceneObject& root, Vec2 point);

    // The single shown, tappable, uncovered button whose element matches `path`: "Name"
    // or "Parent/Name" (the last names of its path, any depth below root).
    // Exactly one match is required; the error says what was found instead.
    static TapLookup FindTappable(const SceneObject& root, std::string_view path);
    // FindTappable, then Tap(); a match that cannot act (not interactable, no
    // handler) is an error too.
    static TapLookup TapByName(const SceneObject& root, std::string_view path);

    // Every shown tappable button below root, in tree order, but those whose
    // centre lies under an element drawn later that blocks taps (after a
    // layout pass; before one, none is covered).
    static std::vector<Button*> Tappables(const SceneObject& root);
};

}  // namespace Tarvic::Engine
