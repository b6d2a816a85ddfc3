#pragma once

#include <type_traits>

#include "engine/Geometry.h"
#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/SceneObject.h"

namespace Tarvic::Engine {

// The walk over what is on screen, for everything that draws, hit-tests or
// lists the scene: the shown objects from root down (root only when it is
// shown with its ancestors), in tree order, which is the order of drawing:
// what comes later lies on top. Each comes with the rectangle of the last
// layout pass.
//
//   SceneWalker::Walk(root,
//       [&](const SceneWalker::Element& element) {   // before its children
//           ...;
//           return true;                              // false: not into them
//       },
//       [&](const SceneWalker::Element& element) {}); // after them, always
//
// An enter that returns nothing always goes into the children. Clipping is
// the visitor's: a clipping element (layout->ClipsChildren()) returns false
// when nothing of its children can matter.
class SceneWalker {
public:
    struct Element {
        const SceneObject& object;
        // nullptr when it has none.
        const Layout* layout;
        // Its own rectangle from the last pass (reference units); nullptr
        // without a layout, or when the pass did not place it.
        const Rect* placed;
        // Where it lies: its own rectangle, or that of the nearest placed
        // element above it (the whole reference screen at the top).
        Rect area;
    };

    template <typename Enter, typename Leave>
    static void Walk(const SceneObject& root, Enter&& enter, Leave&& leave) {
        if (root.IsShown())
            Visit(root, AreaAbove(root), enter, leave);
    }
    template <typename Enter>
    static void Walk(const SceneObject& root, Enter&& enter) {
        Walk(root, enter, [](const Element&) {});
    }

private:
    static Rect AreaAbove(const SceneObject& object) {
        for (const SceneObject* at = object.Parent(); at != nullptr; at = at->Parent()) {
            if (const Layout* layout = at->GetComponent<Layout>(); layout && layout->HasRect())
                return layout->ComputedRect();
        }
        return {0.0f, 0.0f, LayoutEngine::ReferenceWidth, LayoutEngine::ReferenceHeight};
    }

    template <typename Enter, typename Leave>
    static void Visit(const SceneObject& object, const Rect& above, Enter& enter, Leave& leave) {
        const Layout* layout = object.GetComponent<Layout>();
        const Rect* placed =
            layout != nullptr && layout->HasRect() ? &layout->ComputedRect() : nullptr;
        const Element element{object, layout, placed, placed != nullptr ? *placed : above};
        bool into = true;
        if constexpr (std::is_void_v<std::invoke_result_t<Enter&, const Element&>>)
            enter(element);
        else
            into = enter(element);
        if (into) {
            for (const auto& child : object.Children()) {
                if (child->IsShownSelf())
                    Visit(*child, element.area, enter, leave);
            }
        }
        leave(element);
    }
};

}  // namespace Tarvic::Engine
