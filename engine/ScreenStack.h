#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace Tarvic::Engine {

class SceneObject;

// The screens and pop-ups open in a scene, bottom to top: each pushes itself
// when it opens and pops itself when it closes. Whatever needs "the one on top"
// asks here: Escape, a report waiting for the pop-ups to go, later a gamepad's
// back button or a screen reader's dialog.
//
// The order is the drawing's: what opens later lies on top, but one opened in
// a place drawn lower (an event's place under the pop-ups' canvas) goes in
// under those drawn above it.
class ScreenStack {
public:
    enum class Kind { Screen, Popup };

    void Push(SceneObject& opened, Kind kind);
    void Pop(const SceneObject& closed);

    // The topmost shown one (a hidden or destroyed one is passed over), or
    // nullptr.
    SceneObject* Top() const;
    // A shown pop-up is open.
    bool HasPopup() const;
    // Every shown one, bottom to top.
    std::vector<SceneObject*> Shown() const;
    // What the object was pushed as, or nullopt when it is not in the stack.
    std::optional<Kind> KindOf(const SceneObject& object) const;
    std::size_t Size() const { return entries_.size(); }

    void Clear() { entries_.clear(); }

private:
    struct Entry {
        SceneObject* object;
        Kind kind;
    };
    std::vector<Entry> entries_;
};

}  // namespace Tarvic::Engine
