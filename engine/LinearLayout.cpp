#include "engine/LinearLayout.h"

#include "engine/Layout.h"
#include "engine/SceneObject.h"

namespace Tarvic::Engine {

namespace {

// The rectangle with `start` and `length` along the axis and the extent of
// `across` on the other one.
Rect Compose(Axis axis, float start, float length, const Rect& across) {
    if (axis == Axis::Horizontal)
        return {start, across.y, length, across.height};
    return {across.x, start, across.width, length};
}

}  // namespace

void LinearLayout::Arrange(const Rect& own, std::vector<Placement>& out) {
    const Rect inner = Inner(own);
    const std::vector<SceneObject*> children = Placeable();
    float content = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Layout* layout = children[i]->GetComponent<Layout>();
        content +=
            (layout != nullptr ? layout->Size().Along(axis_) : 0.0f) + (i > 0 ? spacing_ : 0.0f);
    }
    // Along the axis the content is the children with the padding; across, the container.
    const Insets padding = Padding();
    const float along = axis_ == Axis::Horizontal ? padding.left + content + padding.right
                                                  : padding.top + content + padding.bottom;
    SetContentSize(axis_ == Axis::Horizontal ? Vec2{along, own.height} : Vec2{own.width, along});
    float cursor = inner.Start(axis_) - ClampScroll(along, own.Length(axis_));
    for (SceneObject* child : children) {
        const Layout* layout = child->GetComponent<Layout>();
        const Rect rect = layout != nullptr ? Compose(axis_, cursor, layout->Size().Along(axis_),
                                                      layout->Place(inner))
                                            : Compose(axis_, cursor, 0.0f, inner);
        out.push_back({child, rect});
        cursor += rect.Length(axis_) + spacing_;
    }
}

}  // namespace Tarvic::Engine
